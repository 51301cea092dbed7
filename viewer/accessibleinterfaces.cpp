/*
 * Registers one factory that gives the raw-text view, the tab strip and actions their own
 * accessible interfaces.
 */
#include "viewer/accessibleinterfaces.h"

#include "viewer/rawtext/rawtextaccessible.h"
#include "viewer/rawtext/rawtextview.h"
#include "viewer/tabs/tabstrip.h"
#include "viewer/tabs/tabstripaccessible.h"
#include "viewer/widgets/checkablemenuitem.h"

#include <QAccessible>
#include <QAction>

namespace {

QAccessibleInterface *Factory(const QString &className, QObject *object)
{
    // The class name picks the candidate, and qobject_cast confirms the object really is of that
    // class before an interface is built.
    if (className == QLatin1String("RawTextView")) {
        if (auto *view = qobject_cast<RawTextView *>(object)) {
            return RawTextAccessibility::Create(view);
        }
    } else if (className == QLatin1String("TabStrip")) {
        if (auto *strip = qobject_cast<TabStrip *>(object)) {
            return TabStripAccessibility::Create(strip);
        }
    } else if (className == QLatin1String("QAction")) {
        if (auto *action = qobject_cast<QAction *>(object)) {
            return CheckableMenuItemAccessibility::Create(action);
        }
    }
    // Returning null leaves the object to the interfaces the toolkit would otherwise give it.
    return nullptr;
}

} // namespace

void InstallAccessibleInterfaces()
{
    QAccessible::installFactory(Factory);
}
