// The reusable widgets of the main window on the offscreen platform: menus that expose
// neither hidden items nor shortcut text to assistive tools, and colours and focus frames
// that stay readable. Drive C is a temporary folder.

#include "tests/support/child.h"
#include "tests/support/mainformtest.h"
#include "tests/support/qtestmain.h"
#include "viewer/rawtext/rawtextview.h"
#include "viewer/tblmainform.h"
#include "viewer/widgets/contrast.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QStyleOptionFocusRect>
#include <QTabBar>
#include <QTest>

// Runs on the shared main window from MainFormTest and reaches every widget by object name through
// Child; the slots that need table contents load a file into the window themselves.
class WidgetsTest : public MainFormTest
{
    Q_OBJECT

private:
    // The raw text pane is looked up by object name each time it is needed rather than kept in a
    // member.
    RawTextView *raw() const { return Child<RawTextView>(&window(), "RichTextBox1"); }

private Q_SLOTS:
    // Walks the menu bar's accessibility tree as an assistive tool would. It then checks, by a key
    // press and by changing visibility, that the menus behave as that tree reports.
    void menusExposeNeitherHiddenItemsNorShortcutText()
    {
        window().LoadFile(hulls(), QStringLiteral("#"));
        QAccessibleInterface *bar = QAccessible::queryAccessibleInterface(window().menuBar());
        QStringList names;
        for (int i = 0; i < bar->childCount(); ++i) {
            // Each entry of the menu bar's accessible tree holds its drop-down menu as its first
            // child, and that menu's children are the items a screen reader announces.
            QAccessibleInterface *menu = bar->child(i)->child(0);
            for (int j = 0; j < menu->childCount(); ++j) {
                QAccessibleInterface *item = menu->child(j);
                auto *action = qobject_cast<QAction *>(item->object());
                // Every announced item must be a visible QAction. An item kept in the tree while
                // hidden, or one with no action behind it, fails and names itself in the message.
                QVERIFY2(action != nullptr && action->isVisible(),
                         qPrintable(item->text(QAccessible::Name)));
                // Separators are left out because the checks below want a non-blank name from
                // every other item.
                if (item->role() != QAccessible::Separator) {
                    names << item->text(QAccessible::Name);
                }
            }
        }
        // A tab in a name is the QAction convention for appending shortcut text, which would then
        // be read out as part of the name. A blank name gives the tool nothing to read.
        for (const QString &name : std::as_const(names)) {
            QVERIFY2(!name.contains(u'\t') && !name.trimmed().isEmpty(), qPrintable(name));
        }
        // One visible item must be found by its plain caption, and one hidden item must be absent.
        QVERIFY(names.contains(QStringLiteral("Show record in raw text")));
        QVERIFY(!names.contains(QStringLiteral("ZORATH KIT Quick Start Tutorial")));

        // The Enter shown beside "Show record in raw text" is no shortcut of the open menu:
        // Enter there chooses the highlighted item.
        auto *edit = Child<QMenu>(&window(), "MenuEdit");
        // The spies count the triggered signals of both actions, so the Return press below can be
        // shown to reach only the highlighted item.
        QSignalSpy showRaw(Child<QAction>(&window(), "MenuEditShowRaw"), &QAction::triggered);
        QSignalSpy copy(Child<QAction>(&window(), "MenuEditCopy"), &QAction::triggered);
        edit->popup(window().mapToGlobal(QPoint(20, 20)));
        QVERIFY(QTest::qWaitForWindowExposed(edit));
        edit->setActiveAction(Child<QAction>(&window(), "MenuEditCopy"));
        // Return goes to the open menu while Copy is active. Copy must fire once, and Show record
        // in raw text, whose label carries Enter, must not fire at all.
        QTest::keyClick(edit, Qt::Key_Return);
        QTRY_COMPARE(copy.size(), 1);
        QCOMPARE(showRaw.size(), 0);

        // A hidden item shown again is back at its place, and hidden again it is gone.
        auto *help = Child<QMenu>(&window(), "MenuHelp");
        auto *tutorial = Child<QAction>(&window(), "MenuHelpTutorial");
        // The count is taken while both items are hidden. Showing them must add exactly two
        // entries to the menu's action list, with the tutorial first, so the list itself grows and
        // shrinks with visibility.
        const qsizetype items = help->actions().size();
        tutorial->setVisible(true);
        Child<QAction>(&window(), "MenuHelpBlank1")->setVisible(true);
        QCOMPARE(help->actions().first(), tutorial);
        QCOMPARE(help->actions().size(), items + 2);
        tutorial->setVisible(false);
        Child<QAction>(&window(), "MenuHelpBlank1")->setVisible(false);
        // Hiding both again must bring the list back to the first count, leaving the menu as the
        // other slots expect it.
        QCOMPARE(help->actions().size(), items);
    }

    // Checks colours against the 4.5:1 text figure and the 3:1 non-text figure, then renders focus
    // frames and reads back their pixels.
    void coloursAreReadable()
    {
        const QPalette palette = QApplication::palette();
        QVERIFY(Contrast::Ratio(palette.color(QPalette::HighlightedText),
                                palette.color(QPalette::Highlight)) >= 4.5);
        QVERIFY(Contrast::Ratio(palette.color(QPalette::Highlight),
                                palette.color(QPalette::Base)) >= 3.0);
        // The message box is disabled here, so its disabled text and base colours are the ones
        // that must reach 4.5:1.
        auto *message = Child<QPlainTextEdit>(&window(), "Text1");
        QVERIFY(!message->isEnabled());
        QVERIFY(Contrast::Ratio(message->palette().color(QPalette::Disabled, QPalette::Text),
                                message->palette().color(QPalette::Disabled, QPalette::Base)) >=
                4.5);

        // A focus frame on the selection and on a plain row: solid, at 3:1 at least.
        for (const bool selected : {true, false}) {
            // A 20 by 20 image filled with the background gets a focus frame at 2,2 of size 16 by
            // 16. Pixel 2,10 lies on the frame's left edge halfway down, so its colour is the
            // frame's own.
            QImage image(20, 20, QImage::Format_RGB32);
            const QColor background =
                palette.color(selected ? QPalette::Highlight : QPalette::Base);
            image.fill(background);
            QPainter painter(&image);
            QStyleOptionFocusRect option;
            option.rect = QRect(2, 2, 16, 16);
            option.palette = palette;
            // The keyboard-focus-change flag is set as after Tab navigation; on the selection the
            // style is also told the background it draws over.
            option.state = QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange;
            if (selected) {
                option.state |= QStyle::State_Selected;
                option.backgroundColor = background;
            }
            QApplication::style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter);
            // Painting must be ended before pixels are read back from the image.
            painter.end();
            QVERIFY2(Contrast::Ratio(image.pixelColor(2, 10), background) >= 3.0,
                     qPrintable(image.pixelColor(2, 10).name()));
        }
        // The focused tab and the focused raw text show solid frames of the text colour.
        window().LoadFile(hulls(), QStringLiteral("#"));
        // The window must be active for setFocus to give the tab bar and the pane real focus,
        // which the frames depend on.
        window().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window()));
        tabs()->setFocus();
        QTRY_VERIFY(tabs()->hasFocus());
        const QRect tab = tabs()->tabRect(tabs()->currentIndex());
        const QImage strip = tabs()->grab().toImage();
        // Three pixels in from the current tab's left edge, at its middle height, must be exactly
        // the window text colour.
        QCOMPARE(strip.pixelColor(tab.left() + 3, tab.center().y()),
                 tabs()->palette().color(QPalette::WindowText));
        raw()->setFocus();
        QTRY_VERIFY(raw()->hasFocus());
        // The viewport's leftmost column at mid height must carry the text colour, which is where
        // the pane's frame is drawn.
        const QImage pane = raw()->viewport()->grab().toImage();
        QCOMPARE(pane.pixelColor(0, pane.height() / 2), raw()->palette().color(QPalette::Text));

        // White on black is the top of the contrast scale, 21:1, and is compared exactly. Reaching
        // must return a colour whose contrast against the light grey reaches the 4.5 asked for.
        QCOMPARE(Contrast::Ratio(Qt::white, Qt::black), 21.0);
        QVERIFY(Contrast::Ratio(
                    Contrast::Reaching(QColor(0xBE, 0xBE, 0xBE), QColor(0xEF, 0xEF, 0xEF), 4.5),
                    QColor(0xEF, 0xEF, 0xEF)) >= 4.5);
    }
};

// The moc include that follows is needed because the Q_OBJECT class is declared in this .cpp file.
ROWLENS_QTEST_MAIN(WidgetsTest)
#include "widgets_test.moc"
