// What a screen reader is given by the window, read through the toolkit's accessibility
// interfaces on the offscreen platform: list cells as values ("blank" for an empty one, no
// padding blanks), compare marks and old values in words, the key that shows a cell's
// tooltip, the menus' checkable items and names, and the export dialog's file field named
// by its label. Announcements reach nothing offscreen, where no reader can be active; the
// screen-reader walk in tests/accessibility hears them.

#include "engine/tablemodel.h"
#include "tests/support/child.h"
#include "tests/support/mainformtest.h"
#include "tests/support/qtestmain.h"
#include "viewer/compare/comparemode.h"
#include "viewer/export/exportdialog.h"
#include "viewer/tblmainform.h"

#include <QAccessible>
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QToolTip>

namespace {

const char OldTable[] = "#Ships\r\n"
                        "$Name: Heron\r\n"
                        "$Mass: 131.5\r\n"
                        "$Crew: 52\r\n"
                        "$Name: Mule\r\n"
                        "$Mass: 1990\r\n"
                        "$Crew: 9\r\n";

// Heron's mass changed, Mule is gone, Ox is new and has no crew.
const char NewTable[] = "#Ships\r\n"
                        "$Name: Heron\r\n"
                        "$Mass: 131\r\n"
                        "$Crew: 52\r\n"
                        "$Name: Ox\r\n"
                        "$Mass: 2400.25\r\n";

// What a reader hears of a cell: the text the list's accessible cells report. Read from
// the model, since the accessible table keeps its cells across reloads only while a reader
// is active, which it never is offscreen.
QString Reading(const Engine::TableListModel &model, int row, int column)
{
    return model.index(row, column).data(Qt::AccessibleTextRole).toString();
}

} // namespace

class ScreenReaderTest : public MainFormTest
{
    Q_OBJECT

private:
    int rowOf(const char *name) const
    {
        const Engine::TableListModel &model = window().listModel();
        for (int row = 0; row < model.rowCount(); ++row) {
            if (model.cellText(row, 0).trimmed() == QLatin1String(name)) {
                return row;
            }
        }
        return -1;
    }
    int columnOf(const char *title) const
    {
        const Engine::TableListModel &model = window().listModel();
        for (int column = 0; column < model.columnCount(); ++column) {
            if (model.headerData(column, Qt::Horizontal).toString() == QLatin1String(title)) {
                return column;
            }
        }
        return -1;
    }
    // Opens the new table on its "Ships" tab, compared with the old one or not.
    void listShips(bool compared)
    {
        window().compareMode().leave();
        window().LoadFile(writeTable(QStringLiteral("new.tbl"), NewTable), QStringLiteral("#"));
        tabs()->setCurrentIndex(1);
        QVERIFY(list()->isVisible());
        if (compared) {
            const QString old = writeTable(QStringLiteral("old.tbl"), OldTable);
            window().compareMode().setFileDialog([old](const QString &) { return old; });
            window().compareMode().MenuFileCompare_Click();
            QVERIFY(window().compareMode().active());
        }
    }

private Q_SLOTS:
    void cellsReadAsTheirValues()
    {
        listShips(false);
        const Engine::TableListModel &model = window().listModel();
        bool padded = false;
        for (int row = 0; row < model.rowCount(); ++row) {
            for (int column = 0; column < model.columnCount(); ++column) {
                const QString shown = model.cellText(row, column);
                padded = padded || (!shown.isEmpty() && shown != shown.trimmed());
                const QString heard =
                    shown.trimmed().isEmpty() ? QStringLiteral("blank") : shown.trimmed();
                QCOMPARE(Reading(window().listModel(), row, column), heard);
            }
        }
        QVERIFY2(padded, "the fixture shows no padded number, so padding is not tried");
        QCOMPARE(Reading(window().listModel(), rowOf("Ox"), columnOf("Crew")),
                 QStringLiteral("blank"));
    }

    void comparisonIsReadInWords_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("heard");
        QTest::newRow("changed row") << "Heron"
                                     << "Name"
                                     << "Heron, changed";
        QTest::newRow("changed cell") << "Heron"
                                      << "Mass"
                                      << "131, was 131.5";
        QTest::newRow("unchanged cell") << "Heron"
                                        << "Crew"
                                        << "52";
        QTest::newRow("added row") << "Ox"
                                   << "Name"
                                   << "Ox, added";
        QTest::newRow("added row's empty cell") << "Ox"
                                                << "Crew"
                                                << "blank";
        QTest::newRow("removed row") << "Mule"
                                     << "Name"
                                     << "Mule, removed";
    }
    void comparisonIsReadInWords()
    {
        QFETCH(QString, record);
        QFETCH(QString, column);
        QFETCH(QString, heard);
        listShips(true);
        const int row = rowOf(qPrintable(record));
        const int col = columnOf(qPrintable(column));
        QVERIFY(row >= 0 && col >= 0);
        // Numbers are compared without the padding and trailing zeros the column adds.
        QString reading = Reading(window().listModel(), row, col);
        QCOMPARE(reading.remove(QStringLiteral(".00")), heard);
    }

    void menuKeyShowsTheCellsTooltip()
    {
        listShips(true);
        list()->setFocus();
        list()->setCurrentIndex(window().listModel().index(rowOf("Heron"), columnOf("Mass")));
        QTest::keyClick(list(), Qt::Key_F10, Qt::ShiftModifier);
        QCOMPARE(QToolTip::text(), QStringLiteral("Changed. In old.tbl: 131.5"));

        // A cell without a tooltip hides the shown one.
        list()->setCurrentIndex(window().listModel().index(rowOf("Heron"), columnOf("Crew")));
        QTest::keyClick(list(), Qt::Key_Menu);
        QTRY_VERIFY(QToolTip::text().isEmpty());
    }

    void menusAreNamedAndTheirTogglesCheckable()
    {
        auto *view = Child<QMenu>(&window(), "MenuView");
        QCOMPARE(view->accessibleName(), QStringLiteral("View"));

        QAccessibleInterface *menu = QAccessible::queryAccessibleInterface(view);
        QStringList toggles;
        for (int index = 0; index < menu->childCount(); ++index) {
            QAccessibleInterface *item = menu->child(index);
            auto *action = qobject_cast<QAction *>(item->object());
            QVERIFY(action != nullptr);
            if (!action->isCheckable()) {
                QVERIFY(item->role() != QAccessible::CheckBox);
                continue;
            }
            toggles << item->text(QAccessible::Name);
            QCOMPARE(item->role(), QAccessible::CheckBox);
            QVERIFY(item->state().checkable);
            // Readers drop an item that has no place in its parent.
            QCOMPARE(item->parent()->indexOfChild(item), index);
            QCOMPARE(item->parent()->text(QAccessible::Name), QStringLiteral("View"));
            const bool was = action->isChecked();
            QCOMPARE(bool(item->state().checked), was);
            action->setChecked(!was);
            QCOMPARE(bool(item->state().checked), !was);
            action->setChecked(was);
        }
        QCOMPARE(
            toggles,
            (QStringList{QStringLiteral("Problems"), QStringLiteral("Show only differences"),
                         QStringLiteral("Column statistics"), QStringLiteral("Value frequencies"),
                         QStringLiteral("Record view"), QStringLiteral("Freeze Name column")}));
    }

    void exportFileFieldIsNamedByItsLabel()
    {
        ExportDialog dialog(ExportDialog::Choice{QStringLiteral("/tmp/out.csv")}, &window());
        auto *field = Child<QLineEdit>(&dialog, "ExportTarget");
        QCOMPARE(QAccessible::queryAccessibleInterface(field)->text(QAccessible::Name),
                 QStringLiteral("File:"));
    }
};

ROWLENS_QTEST_MAIN(ScreenReaderTest)
#include "screenreader_test.moc"
