/*
 * Provides the accessible tree of a TabStrip: a widget interface whose children are one small
 * interface per tab, by position, followed by the visible scroll buttons. Tab interfaces are made
 * on first request, registered with QAccessible and cached by index. prune() deletes those at or
 * past the tab count, and the destructor deletes all of them. TabsChanged and CurrentChanged
 * coalesce through flags held as properties on the strip and zero-delay timers, so a burst of
 * changes is reported once, after the current event.
 */
#include "viewer/tabs/tabstripaccessible.h"

#include "viewer/announcer.h"
#include "viewer/tabs/tabstrip.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QTimer>
#include <QToolButton>

namespace {

// "&&" in a tab's label stands for one "&" of the section's name.
QString TabName(const QTabBar *tabs, int index)
{
    // An explicit accessible tab name wins. Otherwise the label's doubled & is undone, so "R&&D"
    // reads as R&D.
    QString name = tabs->accessibleTabName(index);
    if (name.isEmpty()) {
        name = tabs->tabText(index);
        name.replace(QLatin1String("&&"), QLatin1String("&"));
    }
    return name;
}

QList<QToolButton *> ScrollButtons(const QTabBar *tabs)
{
    QList<QToolButton *> buttons;
    // Only direct, visible children count, so the scroll buttons are children only while the bar
    // shows them.
    for (QToolButton *button : tabs->findChildren<QToolButton *>(Qt::FindDirectChildrenOnly)) {
        if (button->isVisible()) {
            buttons.append(button);
        }
    }
    return buttons;
}

class TabAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    // Holds the bar by QPointer and the tab by position, so it turns invalid once the bar is gone
    // or the tab count drops to its index.
    TabAccessible(QTabBar *tabs, int index) : m_tabs(tabs), m_index(index) {}

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface
                   ? static_cast<QAccessibleActionInterface *>(this)
                   : nullptr;
    }
    bool isValid() const override { return m_tabs && m_index < m_tabs->count(); }
    // No QObject backs a tab; readers reach it only through the strip's children.
    QObject *object() const override { return nullptr; }
    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(m_tabs.data());
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    void setText(QAccessible::Text, const QString &) override {}

    QString text(QAccessible::Text type) const override
    {
        if (!isValid()) {
            return {};
        }
        switch (type) {
        case QAccessible::Name:
            return TabName(m_tabs, m_index);
        case QAccessible::Description:
            return m_tabs->tabToolTip(m_index);
        default:
            return {};
        }
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        const bool current = m_tabs->currentIndex() == m_index;
        state.selectable = true;
        state.selected = current;
        state.focusable = m_tabs->focusPolicy() != Qt::NoFocus;
        // Focused only when it is the current tab and the strip itself has the focus.
        state.focused = current && m_tabs->hasFocus();
        state.disabled = !m_tabs->isEnabled() || !m_tabs->isTabEnabled(m_index);
        state.invisible = !m_tabs->isVisible() || !m_tabs->isTabVisible(m_index);
        return state;
    }

    QRect rect() const override
    {
        if (!isValid()) {
            return {};
        }
        const QRect tab = m_tabs->tabRect(m_index);
        return QRect(m_tabs->mapToGlobal(tab.topLeft()), tab.size());
    }

    // The only action is press, which makes this tab current while the bar is enabled.
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &name) override
    {
        if (isValid() && m_tabs->isEnabled() && name == pressAction()) {
            m_tabs->setCurrentIndex(m_index);
        }
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

    int index() const { return m_index; }

private:
    QPointer<QTabBar> m_tabs;
    int m_index;
};

class TabStripAccessible : public QAccessibleWidget
{
public:
    explicit TabStripAccessible(TabStrip *strip)
        : QAccessibleWidget(strip, QAccessible::PageTabList)
    {
    }

    ~TabStripAccessible() override
    {
        // Every cached tab interface was registered in child(), so each one is deleted here.
        for (const QAccessible::Id id : std::as_const(m_tabs)) {
            QAccessible::deleteAccessibleInterface(id);
        }
    }

    QString text(QAccessible::Text type) const override
    {
        if (type == QAccessible::Name) {
            const QString name = tabs()->accessibleName();
            return name.isEmpty() ? QStringLiteral("Sections") : name;
        }
        return QAccessibleWidget::text(type);
    }

    // Tabs come first, then the visible scroll buttons; e.g. 5 tabs and 2 shown buttons give 7
    // children, with 5 and 6 being the buttons.
    int childCount() const override { return tabs()->count() + int(ScrollButtons(tabs()).size()); }

    QAccessibleInterface *child(int index) const override
    {
        const int count = tabs()->count();
        if (index < 0) {
            return nullptr;
        }
        if (index < count) {
            // An index that is not cached yields id 0, which is taken as none.
            if (const QAccessible::Id id = m_tabs.value(index)) {
                return QAccessible::accessibleInterface(id);
            }
            auto *tab = new TabAccessible(tabs(), index);
            // The id is cached, so repeated queries for this position return the same interface
            // until prune or the destructor deletes it.
            m_tabs.insert(index, QAccessible::registerAccessibleInterface(tab));
            return tab;
        }
        const QList<QToolButton *> buttons = ScrollButtons(tabs());
        if (index - count < buttons.size()) {
            return QAccessible::queryAccessibleInterface(buttons[index - count]);
        }
        return nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (child == nullptr) {
            return -1;
        }
        // A page tab whose parent is this strip's interface is one of its TabAccessible children,
        // and its stored index is its position.
        if (child->role() == QAccessible::PageTab && child->parent() == this) {
            return static_cast<const TabAccessible *>(child)->index();
        }
        // Buttons are numbered after the tabs, so the button's place is offset by the tab count.
        const int button = int(ScrollButtons(tabs()).indexOf(child->object()));
        return button >= 0 ? tabs()->count() + button : -1;
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        // Tests children in order, so it may create tab interfaces as it goes.
        for (int i = 0; i < childCount(); ++i) {
            QAccessibleInterface *candidate = child(i);
            if (candidate != nullptr && candidate->rect().contains(x, y)) {
                return candidate;
            }
        }
        return nullptr;
    }

    // Forgets the tabs that are gone, so that no reader finds a stale one.
    void prune()
    {
        const int count = tabs()->count();
        for (auto it = m_tabs.begin(); it != m_tabs.end();) {
            // Tabs below the count keep their interfaces even if they now name another section;
            // the NameChanged events sent by TabsChanged cover that.
            if (it.key() >= count) {
                QAccessible::deleteAccessibleInterface(it.value());
                it = m_tabs.erase(it);
            } else {
                ++it;
            }
        }
    }

private:
    QTabBar *tabs() const { return static_cast<QTabBar *>(widget()); }

    // Mutable because the const child() fills the cache lazily.
    mutable QHash<int, QAccessible::Id> m_tabs;
};

} // namespace

namespace TabStripAccessibility {

QAccessibleInterface *Create(TabStrip *strip)
{
    return new TabStripAccessible(strip);
}

void TabsChanged(TabStrip *strip)
{
    // Nothing happens while no reader is active or while a notice is already pending, so
    // rebuilding many tabs queues a single timer.
    if (!QAccessible::isActive() || strip->property("tabsChangePending").toBool()) {
        return;
    }
    strip->setProperty("tabsChangePending", true);
    // The zero timer runs after the current event, once the rebuild is over. With the strip as
    // context, it is dropped if the strip is destroyed first.
    QTimer::singleShot(0, strip, [strip] {
        strip->setProperty("tabsChangePending", false);
        // A dynamic_cast, since the strip's registered interface may be of another type, and
        // without this one there is no cache to prune.
        auto *iface =
            dynamic_cast<TabStripAccessible *>(QAccessible::queryAccessibleInterface(strip));
        if (iface == nullptr) {
            return;
        }
        iface->prune();
        // Each tab is announced as added, with its (possibly new) name.
        for (int i = 0; i < strip->count(); ++i) {
            // Every tab is reported as created and then renamed, since a kept position may now
            // show another section.
            QAccessibleEvent added(strip, QAccessible::ObjectCreated);
            added.setChild(i);
            QAccessible::updateAccessibility(&added);
            QAccessibleEvent renamed(strip, QAccessible::NameChanged);
            renamed.setChild(i);
            QAccessible::updateAccessibility(&renamed);
        }
    });
}

void CurrentChanged(TabStrip *strip, int previous)
{
    if (!QAccessible::isActive()) {
        return;
    }
    // The section now listed is told by name once the change (and the load it starts) is
    // over: readers drop the tab's own events when the focus stays on the strip or in a
    // pane. Changes in a row (tabs rebuilt) are told once, with the tab they end on.
    if (!strip->property("currentAnnouncePending").toBool()) {
        // A pending flag, so several current-tab changes in a row announce only once.
        strip->setProperty("currentAnnouncePending", true);
        QTimer::singleShot(0, strip, [strip] {
            strip->setProperty("currentAnnouncePending", false);
            const int current = strip->currentIndex();
            // The name is read when the timer fires, so the last of several changes is told, and
            // only while a tab is current and the strip is enabled.
            if (current >= 0 && strip->isEnabled()) {
                Announce(strip, TabName(strip, current));
            }
        });
    }
    // No deselection is sent when there was no previous tab, when it no longer exists, or when it
    // is still current.
    if (previous < 0 || previous >= strip->count() || previous == strip->currentIndex()) {
        return;
    }
    // The tab bar announces the new tab; the old one's selected state ends here.
    QAccessibleEvent deselected(strip, QAccessible::SelectionRemove);
    deselected.setChild(previous);
    QAccessible::updateAccessibility(&deselected);
}

} // namespace TabStripAccessibility
