// The live reload as a user at the keyboard meets it: the focus stays where it was (the
// list, the find field, the raw text), also while the window is not the active one, and a
// file emptied by an editor that writes the new content a moment later comes back to the
// same section, sort and record.

#include "engine/tablemodel.h"
#include "tests/support/child.h"
#include "tests/support/mainformtest.h"
#include "tests/support/modalanswer.h"
#include "tests/support/qtestmain.h"
#include "viewer/rawtext/rawtextview.h"
#include "viewer/reload/reloadcontroller.h"
#include "viewer/tblmainform.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTableView>
#include <QTest>

namespace {

// The fixture's table with one ship more, written over the file in place.
const char MoreShips[] = "#Ships\r\n"
                         "$Name: Corvette\r\n$Speed: 12.5\r\n"
                         "$Name: Frigate\r\n$Speed: 9\r\n"
                         "$Name: Battleship\r\n$Speed: 6.25\r\n"
                         "$Name: Sloop\r\n$Speed: 15\r\n"
                         "#End\r\n"
                         "#Guns & Lasers\r\n$Name: Laser\r\n$Hull: 0\r\n#End\r\n";

void Rewrite(const QString &path, const QByteArray &text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(text), text.size());
}

} // namespace

class ReloadControllerTest : public MainFormTest
{
    Q_OBJECT

private:
    ReloadController *reloads() const
    {
        return Child<ReloadController>(&window(), "ReloadController");
    }
    Engine::TableListModel &model() const { return window().listModel(); }
    QString currentName() const { return model().cellText(list()->currentIndex().row(), 0); }
    // Opens ships.tbl and waits for the focus that opening a file gives (the tabs).
    void open()
    {
        window().LoadFile(ships(), QStringLiteral("#"));
        QTRY_COMPARE(window().focusWidget(), tabs());
    }

private Q_SLOTS:
    void initTestCase()
    {
        MainFormTest::initTestCase();
        AnswerNextModal([](QWidget *dialog) {
            Child<QCheckBox>(dialog, "AutoReload")->setChecked(true);
            Child<QDialogButtonBox>(dialog, "OptionsButtons")
                ->button(QDialogButtonBox::Ok)
                ->click();
        });
        Child<QAction>(&window(), "MenuFileOptions")->trigger();
        QVERIFY(reloads()->autoReload());
    }

    void theFocusStaysWhereItWas_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("active");
        QTest::newRow("the list") << QStringLiteral("ListView1") << true;
        QTest::newRow("the list, window inactive") << QStringLiteral("ListView1") << false;
        QTest::newRow("the find field") << QStringLiteral("FindText") << true;
        QTest::newRow("the raw text") << QStringLiteral("RichTextBox1") << true;
    }
    void theFocusStaysWhereItWas()
    {
        QFETCH(QString, where);
        QFETCH(bool, active);
        open();
        if (where != QLatin1String("RichTextBox1")) {
            tabs()->setCurrentIndex(1);
            list()->setFocus();
            list()->setCurrentIndex(model().index(1, 0));
        }
        if (where == QLatin1String("FindText")) {
            window().ShowFindBar();
        }
        auto *target = Child<QWidget>(&window(), where.toLatin1().constData());
        target->setFocus();
        QTRY_VERIFY(target->hasFocus());

        // Another window of the desktop is active while the file changes.
        QWidget other;
        if (!active) {
            other.show();
            other.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&other));
        }
        QSignalSpy reloaded(reloads(), &ReloadController::reloaded);
        Rewrite(ships(), MoreShips);
        QTRY_COMPARE_WITH_TIMEOUT(reloaded.count(), 1, 5000);
        // The focus rules run once the events the reload queued have been handled.
        QTRY_COMPARE(window().focusWidget(), target);
        QTest::qWait(50);
        QCOMPARE(window().focusWidget(), target);
        if (!active) {
            QVERIFY(!window().isActiveWindow());
            other.hide();
            window().activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&window()));
            QTRY_COMPARE(QApplication::focusWidget(), target);
        }
        if (where == QLatin1String("ListView1")) {
            // Down moves through the records, not through the tabs.
            QTest::keyClick(list(), Qt::Key_Down);
            QCOMPARE(tabs()->currentIndex(), 1);
            QCOMPARE(currentName(), QStringLiteral("Battleship"));
        }
        window().CloseFindBar();
    }

    void aSlowRewriteComesBackToTheSameView()
    {
        open();
        tabs()->setCurrentIndex(1);
        window().ListView1_ColumnClick(1); // by speed: Battleship, Frigate, Corvette
        list()->setFocus();
        list()->setCurrentIndex(model().index(1, 0));
        QCOMPARE(currentName(), QStringLiteral("Frigate"));

        QSignalSpy reloaded(reloads(), &ReloadController::reloaded);
        // The editor empties the file, and writes the new content only after the reload of
        // the empty file has shown the raw text.
        Rewrite(ships(), QByteArray());
        QTRY_COMPARE_WITH_TIMEOUT(reloaded.count(), 1, 5000);
        QCOMPARE(tabs()->currentIndex(), 0);
        Rewrite(ships(), MoreShips);
        QTRY_COMPARE_WITH_TIMEOUT(reloaded.count(), 2, 5000);

        QCOMPARE(tabs()->currentIndex(), 1);
        QVERIFY(list()->isVisible());
        QVERIFY(model().sorted());
        QCOMPARE(model().sortKey(), 1);
        QCOMPARE(model().cellText(0, 0), QStringLiteral("Battleship"));
        QCOMPARE(currentName(), QStringLiteral("Frigate"));
        QTRY_COMPARE(window().focusWidget(), list());

        model().setSorted(false);
    }
};

ROWLENS_QTEST_MAIN(ReloadControllerTest)
#include "reloadcontroller_test.moc"
