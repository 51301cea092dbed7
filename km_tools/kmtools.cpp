// The suite's tools library: the about box of the suite and the version check. Both entry
// points are plain C procedures without arguments or result; they show a modal message box
// and return when it is closed. They never throw out of the library. The version check names
// the same download page as the program's own messages.

#include "startup/vexainit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <QString>
#include <QTextDocumentFragment>

namespace {

const QString SuiteName = QStringLiteral("Korvax Manager");
const QString SuiteVersion = QStringLiteral("3.2");

// The modules show these boxes only while an application object runs.
bool HaveApplication()
{
    return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
}

// A modal box with one OK button. Screen readers name a box by its title and its focused
// button; the button is described by the message, so that the message is heard too.
void ShowBox(QMessageBox::Icon icon, const QString &title, const QString &text, bool appIcon)
{
    QMessageBox box(icon, title, text, QMessageBox::Ok);
    if (appIcon) {
        // As an about box: the application's icon in place of the information sign.
        const QIcon windowIcon = box.windowIcon();
        box.setIconPixmap(windowIcon.pixmap(windowIcon.actualSize(QSize(64, 64))));
    }
    if (QAbstractButton *ok = box.button(QMessageBox::Ok)) {
        ok->setAccessibleDescription(QTextDocumentFragment::fromHtml(text).toPlainText());
    }
    box.exec();
}

} // namespace

extern "C" __attribute__((visibility("default"))) void DoAbout()
{
    if (!HaveApplication()) {
        return;
    }
    try {
        ShowBox(QMessageBox::Information, QStringLiteral("About ") + SuiteName,
                QStringLiteral("<b>%1</b><br>Version %2<br><br>"
                               "A suite of tools for the game Zorath: viewers and "
                               "editors for its archives, tables and models.")
                    .arg(SuiteName, SuiteVersion),
                true);
    } catch (...) {
    }
}

extern "C" __attribute__((visibility("default"))) void DoKMVC()
{
    if (!HaveApplication()) {
        return;
    }
    try {
        ShowBox(QMessageBox::Information, QStringLiteral("Check for new version"),
                QStringLiteral("Installed: %1 %2\n\nNew versions of the suite are published at\n%3")
                    .arg(SuiteName, SuiteVersion, Startup::DownloadAddress),
                false);
    } catch (...) {
    }
}
