// Arranging the main window's list on the offscreen platform: the chosen sort (by value,
// descending) and its header arrow, row conditions with their chips kept across a reload and
// a tab change, hidden and moved columns, and copying and exporting what is shown.

#include "engine/tablemodel.h"
#include "tests/support/mainformtest.h"
#include "tests/support/qtestmain.h"
#include "viewer/arrange/arrangecontroller.h"
#include "viewer/arrange/arrangedialogs.h"
#include "viewer/arrange/conditionbar.h"
#include "viewer/arrange/frozencolumn.h"
#include "viewer/export/exportdialog.h"
#include "viewer/export/sectionexport.h"
#include "viewer/tblmainform.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QHeaderView>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using Engine::SortKeySpec;

// Each test opens the ships table through openShips. The find, compare and export state those
// tests touch is reached only through window(), so whatever one test leaves arranged is still on
// the window when the next one runs.
class ArrangeTest : public MainFormTest
{
    Q_OBJECT

    ConditionBar *bar() const { return window().findChild<ConditionBar *>(); }
    // Cells are trimmed before comparing because the list pads some values, such as numbers, to a
    // fixed width. Without the trim, every expected string would have to carry that padding.
    QStringList column(int c) const
    {
        QStringList cells;
        const QAbstractItemModel *model = list()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            cells.append(model->index(row, c).data().toString().trimmed());
        return cells;
    }
    // The "#" passed to LoadFile is the section marker the file is read with. Tab 0 holds the raw
    // text, so index 1 is the first section. Checking three rows here makes every later
    // expectation rest on the full, unfiltered list.
    void openShips()
    {
        window().LoadFile(ships(), QStringLiteral("#"));
        tabs()->setCurrentIndex(1); // Ships
        QCOMPARE(list()->model()->rowCount(), 3);
    }

private Q_SLOTS:
    // The lambda given to setAskSortKeys answers the sort-keys dialog. It returns one key on the
    // Hull column, found by its title so the column's position does not matter. indexOf would give
    // -1 if no column had that title.
    void sortByValueDescendingShowsItsArrow()
    {
        openShips();
        ArrangeController &arrange = window().arrange();
        arrange.setAskSortKeys(
            [](QWidget *, const QStringList &titles, const std::vector<SortKeySpec> &) {
                return std::optional<std::vector<SortKeySpec>>(
                    {SortKeySpec{int(titles.indexOf(QStringLiteral("Hull"))), true, true}});
            });
        arrange.sortByDialog();
        // Descending by Hull value: Battleship 45000, Frigate 1200, Corvette 300. The arrow is on
        // section 2, Hull's place among Name, Speed, Hull and Class.
        QCOMPARE(column(0), (QStringList{u"Battleship"_qs, u"Frigate"_qs, u"Corvette"_qs}));
        QHeaderView *header = list()->horizontalHeader();
        QVERIFY(header->isSortIndicatorShown());
        QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
        QCOMPARE(header->sortIndicatorSection(), 2);
        // The chosen sort stays for the next listing; a header click replaces it.
        tabs()->setCurrentIndex(2);
        tabs()->setCurrentIndex(1);
        QCOMPARE(column(0), (QStringList{u"Battleship"_qs, u"Frigate"_qs, u"Corvette"_qs}));
        // A click on Name drops the dialog's sort for an ascending sort by name, which gives
        // Battleship, Corvette, Frigate.
        Q_EMIT header->sectionClicked(0);
        QCOMPARE(column(0), (QStringList{u"Battleship"_qs, u"Corvette"_qs, u"Frigate"_qs}));
        QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
    }

    void conditionsShowAsChipsAndSurviveReloadAndTabs()
    {
        openShips();
        ArrangeController &arrange = window().arrange();
        // A wrong expression is refused and changes nothing.
        QVERIFY(!arrange.addConditions(QStringLiteral("Hull >")).isEmpty());
        QVERIFY(bar()->isHidden());
        // The two parts joined by "and" become two chips. Hull > 500 keeps Frigate and Battleship,
        // and Class ~ m then keeps Medium but not Heavy, so only Frigate is left.
        QCOMPARE(arrange.addConditions(QStringLiteral("Hull > 500 and Class ~ m")), QString());
        QCOMPARE(column(0), (QStringList{u"Frigate"_qs}));
        QVERIFY(!bar()->isHidden());
        QCOMPARE(bar()->chipCount(), 2);
        QCOMPARE(bar()->countText(), QStringLiteral("1 of 3 records"));
        // Kept across a reload and a visit to another section.
        window().MenuViewReload_Click();
        // QTRY_COMPARE keeps running the event loop until the reloaded list matches or the timeout
        // ends, since a reload need not finish within the call.
        QTRY_COMPARE(column(0), (QStringList{u"Frigate"_qs}));
        tabs()->setCurrentIndex(2);
        QVERIFY(bar()->isHidden());
        QCOMPARE(list()->model()->rowCount(), 1);
        tabs()->setCurrentIndex(1);
        QCOMPARE(column(0), (QStringList{u"Frigate"_qs}));
        // A chip removed by the keyboard.
        bar()->chip(1)->setFocus();
        QTest::keyClick(bar()->chip(1), Qt::Key_Delete);
        QCOMPARE(column(0), (QStringList{u"Battleship"_qs, u"Frigate"_qs})); // sorted by name
        QCOMPARE(bar()->chipCount(), 1);
        // Clearing removes every chip, hides the bar and lists all three rows again.
        arrange.clearConditions();
        QVERIFY(bar()->isHidden());
        QCOMPARE(list()->model()->rowCount(), 3);
    }

    void copyAndExportFollowTheArrangement()
    {
        openShips();
        ArrangeController &arrange = window().arrange();
        QHeaderView *header = list()->horizontalHeader();
        // Ascending by Hull: Corvette 300, Frigate 1200, Battleship 45000.
        Q_EMIT header->sectionClicked(2); // by Hull: Corvette, Frigate, Battleship
        QCOMPARE(column(0), (QStringList{u"Corvette"_qs, u"Frigate"_qs, u"Battleship"_qs}));
        arrange.hideColumn(1);                          // Speed
        // shownColumns gives logical indexes in their visual order and leaves out hidden ones.
        // With Speed (1) hidden and Class (3) moved to visual place 1, that is 0, 3, 2.
        header->moveSection(header->visualIndex(3), 1); // Class before Hull
        QCOMPARE(arrange.shownColumns(), (std::vector<int>{0, 3, 2}));
        // The >= bound is inclusive, so Frigate at exactly 1200 stays and Corvette at 300 goes.
        QCOMPARE(arrange.addConditions(QStringLiteral("Hull >= 1200")), QString());
        QCOMPARE(column(0), (QStringList{u"Frigate"_qs, u"Battleship"_qs}));
        // A reload keeps the columns as they were arranged.
        window().MenuViewReload_Click();
        QTRY_COMPARE(arrange.shownColumns(), (std::vector<int>{0, 3, 2}));
        QCOMPARE(column(0), (QStringList{u"Frigate"_qs, u"Battleship"_qs}));

        // The copy takes the shown columns in their shown order, with a header line first. Cells
        // are separated by tabs and every line ends with a bare newline.
        list()->selectAll();
        window().CopySelectedRows();
        QCOMPARE(
            QApplication::clipboard()->text(),
            QStringLiteral("Name\tClass\tHull\nFrigate\tMedium\t1200\nBattleship\tHeavy\t45000\n"));

        const QString target = tables() + QStringLiteral("out.csv");
        // The function given to setDialog answers the export dialog. It keeps the suggested choice
        // and sets the target, CSV and unpadded output. The CSV lines end in CRLF, unlike the
        // clipboard text.
        window().sectionExport().setDialog([&](const ExportDialog::Choice &suggested) {
            ExportDialog::Choice choice = suggested;
            choice.target = target;
            choice.format = Engine::OutputFormat::Csv;
            choice.unpadded = true;
            return std::optional<ExportDialog::Choice>(choice);
        });
        window().sectionExport().MenuFileExport_Click();
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(
            file.readAll(),
            QByteArray("Name,Class,Hull\r\nFrigate,Medium,1200\r\nBattleship,Heavy,45000\r\n"));
        // The conditions are cleared because they survive reloads and tab changes, as the test
        // above shows.
        arrange.clearConditions();
    }

    void frozenNameColumnIsRemembered()
    {
        openShips();
        ArrangeController &arrange = window().arrange();
        // Freezing shows the separate frozen view, keeps column 0 at visual place 0 and checks the
        // menu action. Unfreezing hides the view again.
        arrange.setFrozen(true);
        QVERIFY(arrange.frozenColumn()->view()->isVisible());
        QCOMPARE(list()->horizontalHeader()->visualIndex(0), 0);
        QVERIFY(arrange.freezeAction()->isChecked());
        arrange.setFrozen(false);
        QVERIFY(!arrange.frozenColumn()->view()->isVisible());
    }
};

ROWLENS_QTEST_MAIN(ArrangeTest)
#include "arrangecontroller_test.moc"
