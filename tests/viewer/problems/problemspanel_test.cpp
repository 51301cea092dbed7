// The problems panel of the main window on the offscreen platform: shown and hidden by the
// View menu, its list and count in status panel 3, its jump to the raw line, and its list
// kept up to date by the live reload. Drive C is a temporary folder.

#include "engine/tablecheck.h"
#include "engine/tablemodel.h"
#include "tests/support/child.h"
#include "tests/support/mainformtest.h"
#include "tests/support/modalanswer.h"
#include "tests/support/qtestmain.h"
#include "vexa32/globals.h"
#include "vexa32/profile.h"
#include "viewer/problems/problemspanel.h"
#include "viewer/rawtext/rawtextview.h"
#include "viewer/reload/reloadcontroller.h"
#include "viewer/tblmainform.h"

#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <filesystem>
#include <memory>

using namespace Vexa32;

namespace {

// The ceiling for the file's change to be noticed and shown; only a fault comes near it.
constexpr int Ceiling = 60000;

QString Setting(const char *key)
{
    return ReadIniValue(pfad_main, QStringLiteral("rowlns32.ini"), QStringLiteral("Options"),
                        QLatin1String(key));
}

// Two problems: a dropped character on line 3, a line ignored for its blank on line 5.
const char Troubled[] = "#Ships\r\n"
                        "$Name: Corvette\r\n"
                        "$Speed:12\r\n"
                        "$Name: Frigate\r\n"
                        " $Speed: 9\r\n"
                        "#End\r\n";

} // namespace

class ProblemsPanelTest : public MainFormTest
{
    Q_OBJECT

private:
    QString write(const QString &name, const QByteArray &text)
    {
        return writeTable(name, text.constData());
    }
    // Saves as editors do: in place, in two writes, or as a new file renamed over the old
    // one. The window sees all of it at once: no events are handled in between (how a
    // burst spread over time is gathered is the file watcher's own test).
    void save(const QString &path, const QByteArray &text, bool byRename)
    {
        if (byRename) {
            const QString temporary = path + QStringLiteral(".new");
            write(QFileInfo(temporary).fileName(), text);
            std::filesystem::rename(temporary.toStdString(), path.toStdString());
            return;
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.left(text.size() / 2));
        file.flush();
        file.write(text.mid(text.size() / 2));
    }
    Engine::TableListModel &model() const { return window().listModel(); }
    RawTextView *raw() const { return Child<RawTextView>(&window(), "RichTextBox1"); }
    ReloadController *reloads() const
    {
        return Child<ReloadController>(&window(), "ReloadController");
    }
    ProblemsPanel *panel() const { return Child<ProblemsPanel>(&window(), "ProblemsPanel"); }
    QString panel3() const { return window().statusPanel(3); }
    int column(const QString &title) const { return model().listing().findColumn(title); }
    void setAutoReload(bool on)
    {
        AnswerNextModal([on](QWidget *dialog) {
            auto *box = Child<QCheckBox>(dialog, "AutoReload");
            QCOMPARE(box->text().remove(u'&'),
                     QStringLiteral("Reload the file when it changes on disk"));
            box->setChecked(on);
            Child<QDialogButtonBox>(dialog, "OptionsButtons")
                ->button(QDialogButtonBox::Ok)
                ->click();
        });
        Child<QAction>(&window(), "MenuFileOptions")->trigger();
    }

private Q_SLOTS:
    // The test base builds the window with the automatic reload off; here it is on.
    void initTestCase()
    {
        MainFormTest::initTestCase();
        setAutoReload(true);
        QVERIFY(reloads()->autoReload());
    }

    void problemsPanelListsCountsAndJumps()
    {
        const QString path = write(QStringLiteral("troubled.tbl"), Troubled);
        QAction *toggle = Child<QAction>(&window(), "MenuViewProblems");
        QVERIFY(panel()->isHidden());
        toggle->trigger();
        QVERIFY(panel()->isVisible());
        QCOMPARE(Setting("ProblemsPanel"), QStringLiteral("1"));
        // The panel takes its room below the tab strip, which does not reach under it.
        QVERIFY(tabs()->geometry().bottom() < panel()->geometry().top());

        window().LoadFile(path, QStringLiteral("#"));
        tabs()->setCurrentIndex(1);
        QTableView *problems = Child<QTableView>(panel(), "ProblemsList");
        // The check runs beside the window and its outcome follows the load.
        QTRY_COMPARE_WITH_TIMEOUT(problems->model()->rowCount(), 2, Ceiling);
        QCOMPARE(problems->model()->index(1, 0).data().toString(), QStringLiteral("5"));
        QCOMPARE(problems->model()->index(1, 1).data().toString(), QStringLiteral("ignored-field"));
        QCOMPARE(panel3(), QStringLiteral("2 problems"));

        // A double-click shows the raw text with the line selected.
        const QModelIndex second = problems->model()->index(1, 2);
        const QPoint at = problems->visualRect(second).center();
        QTest::mouseClick(problems->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(problems->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(tabs()->currentIndex(), 0);
        QVERIFY(raw()->isVisible());
        QCOMPARE(raw()->selectionFirst(), 4);
        QCOMPARE(raw()->selectionLast(), 4);

        // Kept up to date by a reload: one problem left, then none.
        QSignalSpy reloaded(reloads(), &ReloadController::reloaded);
        save(path, QByteArray(Troubled).replace(" $Speed", "$Speed"), false);
        QTRY_COMPARE_WITH_TIMEOUT(reloaded.count(), 1, Ceiling);
        QTRY_COMPARE_WITH_TIMEOUT(problems->model()->rowCount(), 1, Ceiling);
        QCOMPARE(panel3(), QStringLiteral("1 problem"));
        // An unchanged file is not checked again; another file's list replaces this one.
        window().MenuViewReload_Click();
        QVERIFY(!panel()->checking());
        QCOMPARE(panel3(), QStringLiteral("1 problem"));
        window().LoadFile(write(QStringLiteral("clean.tbl"), "#Ships\r\n$Name: A\r\n"),
                          QStringLiteral("#"));
        QCOMPARE(problems->model()->rowCount(), 0);
        QCOMPARE(panel3(), QString());
        QTRY_VERIFY_WITH_TIMEOUT(!panel()->checking(), Ceiling);
        QCOMPARE(panel3(), QString());

        toggle->trigger();
        QVERIFY(panel()->isHidden());
        QCOMPARE(Setting("ProblemsPanel"), QStringLiteral("0"));
    }
};

ROWLENS_QTEST_MAIN(ProblemsPanelTest)
#include "problemspanel_test.moc"
