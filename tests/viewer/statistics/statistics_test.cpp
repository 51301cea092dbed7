// The statistics panes of the main window on the offscreen platform: the figures of
// selected rows in status panel 3, a value chosen among the frequencies narrowing the list
// with the find text until the condition is removed, and the record view following the
// selection and a reload.

#include "engine/tablemodel.h"
#include "tests/support/child.h"
#include "tests/support/mainformtest.h"
#include "tests/support/qtestmain.h"
#include "viewer/statistics/statisticspanes.h"
#include "viewer/statistics/valueconditionbar.h"
#include "viewer/tblmainform.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

namespace {

// Two escorts and a tug; Crew has thousands.
const char Fleet[] = "#Ships\r\n"
                     "$Name: Lark\r\n"
                     "$Class: Escort\r\n"
                     "$Crew: 1,200\r\n"
                     "$Name: Wren\r\n"
                     "$Class: Tug\r\n"
                     "$Crew: 34.5\r\n"
                     "$Name: Kite\r\n"
                     "$Class: Escort\r\n"
                     "$Crew: 0\r\n"
                     "#End\r\n";

} // namespace

class StatisticsTest : public MainFormTest
{
    Q_OBJECT

private:
    // Returns the window's model as non-const from a const member, so tests can set the filter
    // text through it.
    Engine::TableListModel &model() const { return window().listModel(); }
    StatisticsPanes *panes() const { return Child<StatisticsPanes>(&window(), "statistics"); }
    ValueConditionBar *conditionBar() const
    {
        return Child<ValueConditionBar>(&window(), "valueConditionBar");
    }
    QAction *item(const char *name) const { return Child<QAction>(&window(), name); }

    // Tab 1 lists "#Ships". QTRY_COMPARE keeps processing events until all three records are
    // listed, or fails.
    void open(const QString &path)
    {
        window().LoadFile(path, QStringLiteral("#"));
        tabs()->setCurrentIndex(1);
        QTRY_COMPARE(model().rowCount(), 3);
    }
    // Selects the display rows first..last, the current cell in column.
    void select(int first, int last, int column)
    {
        // setCurrentIndex can change the selection by itself, so it comes first. The
        // ClearAndSelect below then decides which rows are selected.
        list()->setCurrentIndex(model().index(first, column));
        list()->selectionModel()->select(
            QItemSelection(model().index(first, 0), model().index(last, model().columnCount() - 1)),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    // The record view's line for field: as read, as shown, line.
    QStringList recordLine(const QString &field) const
    {
        // The record view's columns are 0 for the field name, 1 for the value as read, 2 for the
        // value as shown, and 3 for the line. An unknown field gives an empty list, so value(n)
        // yields an empty string.
        QTableWidget *view = panes()->recordView();
        for (int r = 0; r < view->rowCount(); ++r) {
            if (view->item(r, 0)->text() == field)
                return {view->item(r, 1)->text(), view->item(r, 2)->text(),
                        view->item(r, 3)->text()};
        }
        return {};
    }

private Q_SLOTS:
    void selectedRowsGiveTheirFiguresInPanel3()
    {
        open(writeTable(QStringLiteral("fleet.tbl"), Fleet));
        const int crew = model().listing().findColumn(u"Crew");
        select(0, 2, crew);
        // For Crew, 1,200 + 34.5 + 0 = 1234.5, and the mean is 1234.5 / 3 = 411.5. In this panel
        // the sum is written with a space as thousands separator.
        QTRY_COMPARE(window().statusPanel(3),
                     QStringLiteral("Sum 1 234.5 \u00B7 Mean 411.5 \u00B7 3 rows"));
        // A column without numbers gives the count alone; one row gives no figures.
        select(0, 1, model().listing().findColumn(u"Class"));
        QTRY_COMPARE(window().statusPanel(3), QStringLiteral("2 rows"));
        select(1, 1, crew);
        // A single selected row gives no count, so the text holds no "rows".
        QTRY_VERIFY(!window().statusPanel(3).contains(QStringLiteral("rows")));

        // The statistics pane gives the selection's figures too, else the listed rows'.
        list()->setCurrentIndex(model().index(0, crew));
        item("MenuViewStatistics")->trigger();
        QVERIFY(panes()->isVisible());
        // With only the current cell and no multi-row selection, the pane reports all three listed
        // rows. Row 7 of its table is the sum, 1234.5 written without separator.
        QTRY_VERIFY(panes()->statisticsTitle()->text().contains(QStringLiteral("3 listed rows")));
        QCOMPARE(panes()->statisticsView()->item(7, 0)->text(), QStringLiteral("Sum"));
        QCOMPARE(panes()->statisticsView()->item(7, 1)->text(), QStringLiteral("1234.5"));
        select(1, 2, crew);
        // Selecting rows 1 and 2 gives 34.5 + 0 = 34.5.
        QTRY_VERIFY(panes()->statisticsTitle()->text().contains(QStringLiteral("2 selected")));
        QCOMPARE(panes()->statisticsView()->item(7, 1)->text(), QStringLiteral("34.5"));
        // The same action toggles the pane, so a second trigger hides it.
        item("MenuViewStatistics")->trigger();
        QVERIFY(panes()->isHidden());
    }

    void aChosenValueNarrowsTheListUntilRemoved()
    {
        open(writeTable(QStringLiteral("fleet.tbl"), Fleet));
        list()->setCurrentIndex(model().index(0, model().listing().findColumn(u"Class")));
        item("MenuViewFrequencies")->trigger();
        QTableView *frequencies = panes()->frequencyView();
        // Class holds two distinct values. Escort counts 2 of 3 rows, shown as 66.7%, and stands
        // in row 0.
        QTRY_COMPARE(frequencies->model()->rowCount(), 2);
        QCOMPARE(frequencies->model()->index(0, 0).data().toString(), QStringLiteral("Escort"));
        QCOMPARE(frequencies->model()->index(0, 2).data().toString(), QStringLiteral("66.7%"));

        frequencies->setFocus();
        frequencies->setCurrentIndex(frequencies->model()->index(0, 0));
        // Return on the Escort row sets the condition, so only Lark and Kite stay listed.
        QTest::keyClick(frequencies, Qt::Key_Return);
        QTRY_COMPARE(names(), (QStringList{QStringLiteral("Lark"), QStringLiteral("Kite")}));
        QVERIFY(conditionBar()->isVisible());
        QCOMPARE(conditionBar()->text(), QStringLiteral("Only rows whose Class is \"Escort\""));
        // The condition holds together with the find text.
        model().setFilterText(QStringLiteral("ki"));
        QCOMPARE(names(), QStringList{QStringLiteral("Kite")});
        // The find text is cleared so that removing the condition alone must bring back all three
        // rows.
        model().setFilterText(QString());

        conditionBar()->removeButton()->click();
        QTRY_COMPARE(model().rowCount(), 3);
        QVERIFY(conditionBar()->isHidden());
        QVERIFY(!model().valueCondition());
        // Toggles the frequencies pane off again.
        item("MenuViewFrequencies")->trigger();
    }

    void recordViewFollowsTheSelectionAndAReload()
    {
        const QString path = writeTable(QStringLiteral("fleet.tbl"), Fleet);
        open(path);
        item("MenuViewRecord")->trigger();
        const int crew = model().listing().findColumn(u"Crew");
        list()->setCurrentIndex(model().index(1, crew)); // Wren
        QTRY_COMPARE(recordLine(QStringLiteral("Crew")),
                     (QStringList{QStringLiteral("34.5"), QStringLiteral("        34.5"),
                                  QStringLiteral("7")}));
        QCOMPARE(recordLine(QStringLiteral("Name")).value(2), QStringLiteral("5"));
        // Ctrl+C in the record view copies its selected lines, not the list's rows.
        QTableWidget *record = panes()->recordView();
        record->setFocus();
        // The last line of the record view is Crew. Copying it gives its four columns joined by
        // tabs and ended by a newline.
        record->selectRow(record->rowCount() - 1);
        QTest::keySequence(record, QKeySequence::Copy);
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("Crew\t34.5\t        34.5\t7\n"));
        list()->setCurrentIndex(model().index(0, crew)); // Lark
        // The value as read keeps Lark's thousands separator.
        QTRY_COMPARE(recordLine(QStringLiteral("Crew")).value(0), QStringLiteral("1,200"));

        QByteArray changed = Fleet;
        changed.replace("$Crew: 1,200", "$Crew: 1,250");
        // The file is rewritten on disk and reloaded. The record view must then show the new value
        // for the record that is still current.
        writeTable(QStringLiteral("fleet.tbl"), changed.constData());
        item("MenuViewReload")->trigger();
        QTRY_COMPARE(recordLine(QStringLiteral("Crew")).value(0), QStringLiteral("1,250"));
        // Toggles the record view off again.
        item("MenuViewRecord")->trigger();
    }
};

ROWLENS_QTEST_MAIN(StatisticsTest)
#include "statistics_test.moc"
