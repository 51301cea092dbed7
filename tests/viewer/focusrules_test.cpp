// Where the keyboard focus goes in the main window, on the offscreen platform: the open
// button without a file, the section tabs once one is open, the list or the raw text as a
// tab shows it. Drive C is a temporary folder.

#include "tests/support/child.h"
#include "tests/support/mainformtest.h"
#include "tests/support/qtestmain.h"
#include "viewer/rawtext/rawtextview.h"
#include "viewer/tblmainform.h"

#include <QAction>
#include <QApplication>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QToolBar>

class FocusRulesTest : public MainFormTest
{
    Q_OBJECT

private:
private Q_SLOTS:
    void focusIsAlwaysSomewhere()
    {
        // No file: the open button, the one thing to do.
        TBLMainForm fresh;
        fresh.show();
        QVERIFY(QTest::qWaitForWindowActive(&fresh));
        auto *toolbar = Child<QToolBar>(&fresh, "Toolbar1");
        QWidget *open = toolbar->widgetForAction(Child<QAction>(&fresh, "Toolbar1FileOpen"));
        QTRY_COMPARE(QApplication::focusWidget(), open);

        // Opened: the section tabs.
        fresh.LoadFile(hulls(), QStringLiteral("#"));
        QTRY_COMPARE(QApplication::focusWidget(), Child<QTabBar>(&fresh, "TabStrip1"));

        // A section listed from the raw text: the list, its first row current.
        auto *rawPane = Child<RawTextView>(&fresh, "RichTextBox1");
        auto *records = Child<QTableView>(&fresh, "ListView1");
        rawPane->setFocus();
        Child<QTabBar>(&fresh, "TabStrip1")->setCurrentIndex(1);
        QTRY_COMPARE(QApplication::focusWidget(), records);
        QVERIFY(records->currentIndex().isValid());
        // Back to the raw text from the list: the raw text.
        Child<QTabBar>(&fresh, "TabStrip1")->setCurrentIndex(0);
        QTRY_COMPARE(QApplication::focusWidget(), rawPane);
    }
};

ROWLENS_QTEST_MAIN(FocusRulesTest)
#include "focusrules_test.moc"
