// The sort command of the main window on the offscreen platform: View > Sort by column asks
// for a column and clicks its header, and the header is reached and clicked by keyboard.
// Drive C is a temporary folder.

#include "engine/tablemodel.h"
#include "tests/support/child.h"
#include "tests/support/mainformtest.h"
#include "tests/support/qtestmain.h"
#include "viewer/arrange/sortcommand.h"
#include "viewer/tblmainform.h"

#include <QAccessible>
#include <QAction>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <optional>

namespace {

QString Name(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object)->text(QAccessible::Name);
}

} // namespace

class SortCommandTest : public MainFormTest
{
    Q_OBJECT

private:
    // Opens HullTable and lists "Ships" in file order.
    void listShips()
    {
        window().LoadFile(hulls(), QStringLiteral("#"));
        tabs()->setCurrentIndex(1);
        QVERIFY(list()->isVisible());
    }

private Q_SLOTS:
    void sortingByKeyboardIsAHeaderClick()
    {
        listShips();
        QHeaderView *header = list()->horizontalHeader();
        QSignalSpy clicks(header, &QHeaderView::sectionClicked);
        auto *command = Child<SortCommand>(&window(), "SortCommand");
        QStringList offered;
        std::optional<int> answer = 1;
        command->setAskColumn([&](QWidget *, const QStringList &titles, int) {
            offered = titles;
            return answer;
        });
        QAction *action = Child<QAction>(&window(), "MenuViewSortByColumn");
        QCOMPARE(action->text(), QStringLiteral("&Sort by column..."));
        QVERIFY(!action->shortcut().isEmpty());
        action->trigger();
        QCOMPARE(offered, (QStringList{QStringLiteral("Name"), QStringLiteral("Hull")}));
        QCOMPARE(clicks.size(), 1);
        QCOMPARE(clicks[0][0].toInt(), 1);
        QCOMPARE(window().listModel().sortKey(), 1);
        QVERIFY(window().listModel().sorted());
        answer = std::nullopt; // cancelled: nothing
        action->trigger();
        QCOMPARE(clicks.size(), 1);

        // The header by keyboard, after the list in the Tab order: Home, Right and Space
        // click the second column.
        list()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(list(), Qt::Key_Tab);
        QVERIFY(header->hasFocus());
        QTest::keyClick(header, Qt::Key_Home);
        QCOMPARE(command->focusedColumn(), 0);
        QTest::keyClick(header, Qt::Key_Space);
        QTest::keyClick(header, Qt::Key_Right);
        QTest::keyClick(header, Qt::Key_Right); // stays on the last column
        QTest::keyClick(header, Qt::Key_Return);
        QCOMPARE(clicks.size(), 3);
        QCOMPARE(clicks[1][0].toInt(), 0);
        QCOMPARE(clicks[2][0].toInt(), 1);
        QVERIFY(Name(header).contains(QStringLiteral("Hull")));
    }
};

ROWLENS_QTEST_MAIN(SortCommandTest)
#include "sortcommand_test.moc"
