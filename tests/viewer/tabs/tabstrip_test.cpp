// The section tabs of the main window on the offscreen platform: what assistive tools find
// in them (the sections, the selected one, a press that lists a section) and a tab whose
// section cannot be listed. Drive C is a temporary folder.

#include "engine/tablemodel.h"
#include "tests/support/child.h"
#include "tests/support/mainformtest.h"
#include "tests/support/modalanswer.h"
#include "tests/support/qtestmain.h"
#include "viewer/tblmainform.h"

#include <QAccessible>
#include <QFile>
#include <QTabBar>
#include <QTableView>
#include <QTest>

class TabStripTest : public MainFormTest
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
    void tabsAreSectionsWithTheCurrentSelected()
    {
        listShips();
        QAccessibleInterface *strip = QAccessible::queryAccessibleInterface(tabs());
        QCOMPARE(strip->role(), QAccessible::PageTabList);
        QCOMPARE(strip->text(QAccessible::Name), QStringLiteral("Sections"));
        QStringList names;
        QStringList selected;
        for (int i = 0; i < tabs()->count(); ++i) {
            QAccessibleInterface *tab = strip->child(i);
            QCOMPARE(tab->role(), QAccessible::PageTab);
            QCOMPARE(strip->indexOfChild(tab), i);
            names << tab->text(QAccessible::Name);
            if (tab->state().selected) {
                selected << tab->text(QAccessible::Name);
            }
        }
        QCOMPARE(names, (QStringList{QStringLiteral("<Unparsed contents>"), QStringLiteral("Ships"),
                                     QStringLiteral("Guns")}));
        QCOMPARE(selected, QStringList{QStringLiteral("Ships")});

        // Another tab: the selected state moves with it.
        tabs()->setCurrentIndex(2);
        QVERIFY(strip->child(2)->state().selected && !strip->child(1)->state().selected);
        // A reader's press on a tab lists its section.
        strip->child(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(tabs()->currentIndex(), 1);
    }

    void failedTabLoadSelectsTheShownTabAgain()
    {
        TBLMainForm &w = window();
        const QString doomed = writeTable(QStringLiteral("doomed.tbl"));
        w.LoadFile(doomed, QStringLiteral("#"));
        tabs()->setCurrentIndex(1);
        QVERIFY(list()->isVisible());
        QVERIFY(QFile::remove(doomed));
        QString header;
        AnswerNextModal([&](QWidget *dialog) { header = dialog->windowTitle(); });
        tabs()->setCurrentIndex(2);
        QVERIFY(!header.isEmpty());
        // The list of the section before is still shown, under its own tab.
        QCOMPARE(tabs()->currentIndex(), 1);
        QCOMPARE(w.listModel().totalRowCount(), 3);
        w.LoadFile(ships(), QStringLiteral("#"));
    }
};

ROWLENS_QTEST_MAIN(TabStripTest)
#include "tabstrip_test.moc"
