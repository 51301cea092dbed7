// The find bar of the main window on the offscreen platform: it narrows the list as the
// user types and searches the raw text line by line, closing it keeps the current record,
// and on a long list the search runs on another thread and gives the rows the filter
// gives. Drive C is a temporary folder.

#include "engine/tablemodel.h"
#include "tests/support/child.h"
#include "tests/support/mainformtest.h"
#include "tests/support/qtestmain.h"
#include "viewer/find/findbar.h"
#include "viewer/find/findcontroller.h"
#include "viewer/rawtext/rawtextview.h"
#include "viewer/tblmainform.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <vector>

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

// The display rows of model as file-order rows.
std::vector<int> Shown(const TableListModel &model)
{
    std::vector<int> rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        rows.push_back(model.sourceRow(row));
    }
    return rows;
}

} // namespace

class FindBarTest : public MainFormTest
{
    Q_OBJECT

private:
    RawTextView *raw() const { return Child<RawTextView>(&window(), "RichTextBox1"); }
    FindBar *findBar() const { return Child<FindBar>(&window(), "FindBar"); }
    // Opens ships.tbl and lists "Ships", sorted by name.
    void listShips()
    {
        window().LoadFile(ships(), QStringLiteral("#"));
        tabs()->setCurrentIndex(1);
        QVERIFY(list()->isVisible());
        window().ListView1_ColumnClick(0);
    }
    // Opens HullTable and lists "Ships" in file order.
    void listHullShips()
    {
        window().LoadFile(hulls(), QStringLiteral("#"));
        tabs()->setCurrentIndex(1);
        QVERIFY(list()->isVisible());
    }
    void typeFind(const QString &text)
    {
        auto *edit = Child<QLineEdit>(findBar(), "FindText");
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

private Q_SLOTS:
    void findBarNarrowsTheList()
    {
        TBLMainForm &w = window();
        listShips();
        const int listTop = list()->y();
        const int listHeight = list()->height();

        QTest::keyClick(&w, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(findBar()->isVisible());
        QCOMPARE(list()->y(), findBar()->height());
        QCOMPARE(list()->height(), listHeight - findBar()->height());

        // "ig" is in Frigate's name and Corvette's class; the sort still applies.
        typeFind(QStringLiteral("iG"));
        QTRY_COMPARE(names(), (QStringList{QStringLiteral("Corvette"), QStringLiteral("Frigate")}));
        QCOMPARE(findBar()->statusText(), QStringLiteral("2 of 3 records"));
        w.ListView1_ColumnClick(1); // Speed
        QCOMPARE(names(), (QStringList{QStringLiteral("Frigate"), QStringLiteral("Corvette")}));

        // Row indices stay display rows: a click names the record shown there.
        const QRect row = list()->visualRect(w.listModel().index(1, 0));
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, row.center());
        QCOMPARE(w.statusPanel(2), QStringLiteral("Corvette"));
        // A filter that keeps the record keeps it selected and named in panel 2.
        typeFind(QStringLiteral("corv"));
        QTRY_COMPARE(names(), QStringList{QStringLiteral("Corvette")});
        QCOMPARE(list()->currentIndex().row(), 0);
        QCOMPARE(w.statusPanel(2), QStringLiteral("Corvette"));

        // Another section keeps the text and counts again. A filter that hides the record
        // empties panel 2.
        typeFind(QStringLiteral("nothing like it"));
        QTRY_COMPARE(findBar()->statusText(), QStringLiteral("0 of 3 records"));
        QCOMPARE(w.statusPanel(2), QString());
        tabs()->setCurrentIndex(2);
        QCOMPARE(findBar()->statusText(), QStringLiteral("0 of 1 records"));
        tabs()->setCurrentIndex(1);

        // Esc shows every row again and gives the panes their place back.
        QTest::keyClick(Child<QLineEdit>(findBar(), "FindText"), Qt::Key_Escape);
        QVERIFY(!findBar()->isVisible());
        QCOMPARE(names(), (QStringList{QStringLiteral("Battleship"), QStringLiteral("Frigate"),
                                       QStringLiteral("Corvette")}));
        QCOMPARE(list()->y(), listTop);
        QCOMPARE(list()->height(), listHeight);
        QCOMPARE(raw()->geometry(), list()->geometry());
    }

    void findBarSearchesTheRawText()
    {
        TBLMainForm &w = window();
        w.LoadFile(ships(), QStringLiteral("#"));
        QVERIFY(raw()->isVisible());
        QTest::keyClick(&w, Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(raw()->y(), findBar()->height());
        // As typed, the first line holding the text; Enter and F3 the next ones, round
        // to the start.
        typeFind(QStringLiteral("hull"));
        QTRY_COMPARE(raw()->selectionFirst(), qsizetype(4));
        QCOMPARE(findBar()->statusText(), QStringLiteral("Line 5"));
        QTest::keyClick(Child<QLineEdit>(findBar(), "FindText"), Qt::Key_Return);
        QCOMPARE(raw()->selectionFirst(), qsizetype(8));
        QTest::keyClick(&w, Qt::Key_F3);
        QCOMPARE(raw()->selectionFirst(), qsizetype(12));
        QTest::keyClick(&w, Qt::Key_F3);
        QCOMPARE(raw()->selectionFirst(), qsizetype(17));
        QTest::keyClick(&w, Qt::Key_F3);
        QCOMPARE(raw()->selectionFirst(), qsizetype(4));
        typeFind(QStringLiteral("no such text"));
        QTRY_COMPARE(findBar()->statusText(), QStringLiteral("Not found"));
        QCOMPARE(raw()->selectionFirst(), qsizetype(4));
        // Enter or F3 at once after typing goes to the first match, not past it.
        typeFind(QStringLiteral("speed"));
        QTest::keyClick(Child<QLineEdit>(findBar(), "FindText"), Qt::Key_Return);
        QCOMPARE(raw()->selectionFirst(), qsizetype(7));
        typeFind(QStringLiteral("$name"));
        QTest::keyClick(&w, Qt::Key_F3);
        QCOMPARE(raw()->selectionFirst(), qsizetype(10));
        // The list was never narrowed by it.
        w.CloseFindBar();
        tabs()->setCurrentIndex(1);
        QCOMPARE(w.listModel().rowCount(), 3);
    }

    void closingTheFindBarKeepsTheCurrentRecord()
    {
        listHullShips();
        QTest::keyClick(&window(), Qt::Key_F, Qt::ControlModifier);
        QTest::keyClicks(Child<QLineEdit>(&window(), "FindText"), QStringLiteral("tt"));
        QTRY_COMPARE(window().listModel().rowCount(), 2); // Corvette, Battleship
        list()->setCurrentIndex(window().listModel().index(1, 0));
        const QString record = window().listModel().cellText(1, 0);
        QTest::keyClick(Child<QLineEdit>(&window(), "FindText"), Qt::Key_Escape);
        QCOMPARE(window().listModel().rowCount(), 3);
        QVERIFY(list()->hasFocus());
        QCOMPARE(window().listModel().cellText(list()->currentIndex().row(), 0), record);
        QCOMPARE(window().statusPanel(2), record);
    }

    void findOnALongListGivesTheFiltersRows()
    {
        TBLMainForm &w = window();
        const QString fleet =
            writeTable(QStringLiteral("fleet.tbl"),
                       FleetText(FindController::BackgroundRows + 5000).constData());
        w.LoadFile(fleet, QStringLiteral("#"));
        tabs()->setCurrentIndex(1);
        TableListModel &model = w.listModel();
        model.sortByColumn(1);
        QVERIFY(model.rowCount() >= FindController::BackgroundRows);
        // The same listing, filtered at once as before.
        TableListModel expected;
        expected.setListing(model.listing());
        expected.sortByColumn(1);

        w.ShowFindBar();
        auto *bar = Child<FindBar>(&w, "FindBar");
        // Each text replaces the search for the one before; the last one is shown.
        for (const char *text : {"ship 1", "ship 12", "TUG", "ship 123"}) {
            bar->setText(QString::fromLatin1(text));
        }
        QTRY_COMPARE(model.filterText(), QStringLiteral("ship 123"));
        expected.setFilterText(QStringLiteral("ship 123"));
        QCOMPARE(Shown(model), Shown(expected));
        QCOMPARE(bar->statusText(), QStringLiteral("%1 of %2 records")
                                        .arg(expected.rowCount())
                                        .arg(expected.totalRowCount()));

        // A load while a search runs stops it first; the text is searched in the new list.
        bar->setText(QStringLiteral("frig"));
        w.LoadFile(fleet, tabs()->tabData(1).toString());
        QTRY_COMPARE(model.filterText(), QStringLiteral("frig"));
        expected.setFilterText(QStringLiteral("frig"));
        QCOMPARE(Shown(model), Shown(expected));
        w.CloseFindBar();
        QCOMPARE(model.rowCount(), model.totalRowCount());
    }
};

ROWLENS_QTEST_MAIN(FindBarTest)
#include "findbar_test.moc"
