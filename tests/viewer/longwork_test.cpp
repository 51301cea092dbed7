// The main window while it works for long: the progress in status panel 3 and "Ready" only
// at the end, the user's input dropped meanwhile, and a close request that abandons the load
// and still saves the position.

#include "engine/tablemodel.h"
#include "tests/support/child.h"
#include "tests/support/mainformtest.h"
#include "tests/support/qtestmain.h"
#include "vexa32/globals.h"
#include "vexa32/profile.h"
#include "viewer/longwork.h"
#include "viewer/tblmainform.h"

#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <memory>

using namespace Engine;

namespace {

// A "Fleet" section of records records (names, a numeric and a text column) and a "Docks".
QByteArray FleetText(int records)
{
    static const char *const Classes[] = {"Frigate", "Scout", "Tug", "Hauler"};
    QByteArray text = "#Fleet\r\n";
    for (int i = 0; i < records; ++i) {
        text += "$Name: Ship " + QByteArray::number(i) +
                "\r\n$Mass: " + QByteArray::number((i * 7919) % 10007) +
                "\r\n$Class: " + Classes[i % 4] + "\r\n";
    }
    text += "#Docks\r\n$Name: Home\r\n";
    return text;
}

} // namespace

class LongWorkTest : public MainFormTest
{
    Q_OBJECT

private:
private Q_SLOTS:
    void progressInPanel3AndInputDroppedWhileLoading()
    {
        TBLMainForm &w = window();
        w.LoadFile(ships(), QStringLiteral("#"));
        // The first pause of the load holds it up past the moment its progress is shown;
        // at the next one the window looks at its status and is given keys and a click.
        auto seen = std::make_shared<QStringList>();
        QTabBar *bar = tabs();
        QTimer::singleShot(0, &w, [&w, seen, bar] {
            // Work that takes longer than the moment the progress is due; a busy machine
            // only makes it longer.
            QThread::msleep(LongWork::ShowAfterMs + 100);
            QTimer::singleShot(0, &w, [&w, seen, bar] {
                *seen << w.statusPanel(1) << w.statusPanel(3);
                QTest::keyClick(&w, Qt::Key_F, Qt::ControlModifier);
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(bar->count() - 1).center());
            });
        });
        tabs()->setCurrentIndex(1); // lists the first section as a click does
        QCOMPARE(seen->size(), 2);
        QCOMPARE(seen->at(0), QStringLiteral("Processing..."));
        QVERIFY2(seen->at(1).startsWith(QStringLiteral("Reading ")), qPrintable(seen->at(1)));
        QCOMPARE(w.statusPanel(1), QStringLiteral("Ready"));
        QVERIFY(!w.statusPanel(3).startsWith(QStringLiteral("Reading")));
        // Neither the find bar nor the other tab came of the input.
        QVERIFY(Child<QWidget>(&w, "FindBar")->isHidden());
        QCOMPARE(tabs()->currentIndex(), 1);
        QVERIFY(w.listModel().rowCount() > 0);
        // Afterwards the same input is taken.
        QTest::keyClick(&w, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(!Child<QWidget>(&w, "FindBar")->isHidden());
        w.CloseFindBar();
    }

    void closeDuringALoadAbandonsItAndSavesThePosition()
    {
        using namespace Vexa32;
        const QString fleet = writeTable(QStringLiteral("fleet.tbl"), FleetText(30000).constData());
        TBLMainForm w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.LoadFile(fleet, QStringLiteral("#"));
        QTimer::singleShot(0, &w, [&w] { w.close(); });
        // No error box: the window is closing.
        QVERIFY(!w.LoadFileOrReport(fleet, QStringLiteral("Fleet")));
        QVERIFY(!w.isVisible());
        QCOMPARE(w.listModel().rowCount(), 0);
        QVERIFY(!ReadIniValue(pfad_vexa, QStringLiteral("vexa.ini"), QStringLiteral("Positions"),
                              QStringLiteral("ROWLENS32"))
                     .isEmpty());
        // Thrown to a caller of LoadFile, the abandoned load is no read failure.
        w.show();
        QTimer::singleShot(0, &w, [&w] { w.close(); });
        QVERIFY_THROWS_EXCEPTION(LongWork::Abandoned, w.LoadFile(fleet, QStringLiteral("Docks")));
    }
};

ROWLENS_QTEST_MAIN(LongWorkTest)
#include "longwork_test.moc"
