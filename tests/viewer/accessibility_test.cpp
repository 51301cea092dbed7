// What assistive tools find in the main window, read through the toolkit's accessibility
// interfaces on the offscreen platform: the raw text as a text, the section tabs, the
// status panels, the menus, keyboard sorting, where the focus goes, and readable colours.
// The offscreen platform sends no accessibility events; the events a reader hears are
// tried on the desktop's accessibility bus in tests/accessibility.

#include "tests/support/qtestmain.h"
#include "vexa32/globals.h"
#include "viewer/widgets/contrast.h"
#include "engine/tablemodel.h"
#include "viewer/rawtext/rawtextview.h"
#include "viewer/arrange/sortcommand.h"
#include "viewer/tblmainform.h"

#include <QAccessible>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QStyleOptionFocusRect>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <memory>

using namespace Vexa32;

namespace {

// Two sections, three ships and one gun, after a comment line; the blanks in "$Hull:   300" test
// trimming of cells, "gat" matches only Frigate and "tt" matches Corvette and Battleship.
const char ShipsTable[] = "; Ships\r\n"
                          "#Ships\r\n"
                          "$Name: Corvette\r\n"
                          "$Hull:   300\r\n"
                          "$Name: Frigate\r\n"
                          "$Hull: 1200\r\n"
                          "$Name: Battleship\r\n"
                          "$Hull: 45\r\n"
                          "#Guns\r\n"
                          "$Name: Laser\r\n";

// Looks a descendant up by object name and ends the whole run with qFatal when it is absent, so no
// caller ever dereferences a null pointer.
template <typename T>
T *Child(QObject *parent, const char *name)
{
    T *child = parent->findChild<T *>(QLatin1String(name));
    if (child == nullptr) {
        qFatal("no child %s", name);
    }
    return child;
}

// The name a reader announces for the object; it assumes the toolkit finds an accessibility
// interface for it.
QString Name(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object)->text(QAccessible::Name);
}

} // namespace

// The private slots run in their declared order against one main window shared by all of them, so
// a test that needs a known state sets it up again.
class AccessibilityTest : public QObject
{
    Q_OBJECT

private:
    // Temporary directory whose path goes into VEXA_DRIVE_C before the C:\KORVAX paths are set; it
    // is removed when the test object goes away.
    QTemporaryDir m_drive;
    QString m_ships;
    // Held by pointer so that cleanupTestCase can destroy the window while the application still
    // runs.
    std::unique_ptr<TBLMainForm> m_window;

    // These lookups resolve the object names on each call, so a renamed widget ends the run at
    // once.
    QTabBar *tabs() const { return Child<QTabBar>(m_window.get(), "TabStrip1"); }
    QTableView *list() const { return Child<QTableView>(m_window.get(), "ListView1"); }
    RawTextView *raw() const { return Child<RawTextView>(m_window.get(), "RichTextBox1"); }
    QLabel *panel(int number) const
    {
        return Child<QLabel>(m_window.get(), qPrintable(QStringLiteral("Panel%1").arg(number)));
    }
    // Reloads the file with "#" as the section mark and shows tab 1, the Ships section, since tab
    // 0 holds the unparsed contents; a failing QVERIFY here returns only from this helper, and the
    // calling test goes on.
    void listShips()
    {
        m_window->LoadFile(m_ships, QStringLiteral("#"));
        tabs()->setCurrentIndex(1);
        QVERIFY(list()->isVisible());
    }

private Q_SLOTS:
    // The window is created last, once the drive, the paths and the table file are in place.
    void initTestCase()
    {
        QVERIFY(m_drive.isValid());
        qputenv("VEXA_DRIVE_C", m_drive.path().toLocal8Bit());
        QVERIFY(QDir(m_drive.path()).mkpath(QStringLiteral("KORVAX/ROWLNS32")));
        pfad_vexa = QStringLiteral("C:\\KORVAX\\");
        pfad_main = QStringLiteral("C:\\KORVAX\\ROWLNS32\\");
        m_ships = m_drive.path() + QStringLiteral("/ships.tbl");
        QFile file(m_ships);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(ShipsTable);
        file.close();
        m_window = std::make_unique<TBLMainForm>();
        m_window->show();
        // The later focus checks need the window active, not merely shown.
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    }

    void cleanupTestCase() { m_window.reset(); }

    // The first row keeps an empty line and decodes Windows-1252; the second drops the byte-order
    // mark, and its final line end adds no empty line.
    void rawTextReadsLineByLine_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("Windows-1252, CR LF, no final line end")
            << QByteArray("#A\r\n$Name: Caf\xe9\r\n\r\n$Hull: 3")
            << QStringList{QStringLiteral("#A"), QStringLiteral("$Name: Caf\u00e9"), QString(),
                           QStringLiteral("$Hull: 3")};
        QTest::newRow("UTF-8 with a byte-order mark, lone LF, final line end")
            << QByteArray("\xef\xbb\xbf#\xc3\x84rger\n$Name:\t\xf0\x9f\x9a\x80 x\n")
            << QStringList{QStringLiteral("#\u00c4rger"), QStringLiteral("$Name:\t\U0001F680 x")};
    }

    void rawTextReadsLineByLine()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        RawTextView view;
        view.resize(300, 200);
        view.setRawText(Engine::RawText::fromBytes(bytes));
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&view);
        QAccessibleTextInterface *text = iface->textInterface();
        QVERIFY(text != nullptr);
        QVERIFY(iface->state().readOnly && iface->state().multiLine);
        // CR LF comes out as a single "\n", and the count is in UTF-16 units, so the rocket in the
        // second row counts as two.
        const QString whole = lines.join(u'\n');
        QCOMPARE(text->characterCount(), int(whole.size()));
        QCOMPARE(text->text(0, text->characterCount()), whole);

        // Each line at any of its offsets, with its line feed; before and after it.
        int start = 0;
        // Each line is asked for at its first and at its last offset and must return with its
        // "\n", except the last line; e.g. "#A\n" at offsets 0 and 2 gives from 0 and to 3;
        // std::max keeps the offset at the start for a last line that is empty.
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QString expected =
                lines[i] + (i + 1 < lines.size() ? QStringLiteral("\n") : QString());
            for (const int offset : {start, start + int(expected.size()) - 1}) {
                int from = -1;
                int to = -1;
                QCOMPARE(text->textAtOffset(std::max(offset, start), QAccessible::LineBoundary,
                                            &from, &to),
                         expected);
                QCOMPARE(from, start);
                QCOMPARE(to, start + int(expected.size()));
            }
            int from = -1;
            int to = -1;
            const QString after =
                text->textAfterOffset(start, QAccessible::LineBoundary, &from, &to);
            // Only the last line has nothing after it.
            QCOMPARE(after.isEmpty(), i + 1 == lines.size());
            start += int(expected.size());
        }

        // The caret is the start of the current line, the selection its lines.
        const int second = int(lines[0].size()) + 1;
        view.selectLines(1, 1);
        QCOMPARE(text->cursorPosition(), second);
        int from = -1;
        int to = -1;
        QCOMPARE(text->selectionCount(), 1);
        text->selection(0, &from, &to);
        // The selected range covers the line's text without its line feed.
        QCOMPARE(text->text(from, to), lines[1]);

        // A reader moving the caret or the selection moves the selected line.
        text->setCursorPosition(0);
        QCOMPARE(view.selectionFirst(), qsizetype(0));
        text->setSelection(0, second, text->characterCount());
        QCOMPARE(view.selectionFirst(), qsizetype(1));
        QCOMPARE(view.selectionLast(), lines.size() - 1);
        text->removeSelection(0);
        QCOMPARE(text->selectionCount(), 0);

        // Words stay within their line; the geometry maps back to the offset.
        QCOMPARE(text->textAtOffset(second + 1, QAccessible::WordBoundary, &from, &to),
                 QStringLiteral("Name"));
        // A character's rectangle and offsetAtPoint must map back to the same offset.
        QCOMPARE(text->offsetAtPoint(text->characterRect(second + 2).center()), second + 2);
    }

    // The interface is fetched before the text is replaced, so the same interface must report the
    // new, empty text rather than the old.
    void newRawTextIsAnnounced()
    {
        RawTextView view;
        view.setRawText(Engine::RawText::fromBytes("one\r\ntwo"));
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&view);
        view.setRawText(Engine::RawText());
        QCOMPARE(iface->textInterface()->characterCount(), 0);
        int from = 0;
        int to = 0;
        QCOMPARE(iface->textInterface()->textAtOffset(0, QAccessible::LineBoundary, &from, &to),
                 QString());
    }

    void tabsAreSectionsWithTheCurrentSelected()
    {
        listShips();
        QAccessibleInterface *strip = QAccessible::queryAccessibleInterface(tabs());
        // The strip is exposed as a tab list named "Sections", each tab as a page tab at its own
        // index.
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
        // The unparsed contents come first, then the sections in file order; only the current tab
        // is selected.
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

    void statusPanelsAreNamedByTheirText()
    {
        listShips();
        // Panel 1 is named by its text; panel 2 has a fixed description while its name follows the
        // current record's first cell.
        QCOMPARE(Name(panel(1)), QStringLiteral("Ready"));
        QCOMPARE(QAccessible::queryAccessibleInterface(panel(2))->text(QAccessible::Description),
                 QStringLiteral("Selected record"));
        list()->setCurrentIndex(m_window->listModel().index(1, 0));
        QCOMPARE(Name(panel(2)), m_window->listModel().cellText(1, 0));

        // Table cells read their values, not the blanks that align them.
        QAccessibleInterface *table = QAccessible::queryAccessibleInterface(list());
        // Column 1 is Hull; its cell reads the value without the blanks the file puts before it.
        const QString hull = table->tableInterface()->cellAt(0, 1)->text(QAccessible::Name);
        QCOMPARE(hull, hull.trimmed());
        QVERIFY(!hull.isEmpty());

        // The find result too.
        QTest::keyClick(m_window.get(), Qt::Key_F, Qt::ControlModifier);
        auto *result = Child<QLabel>(m_window.get(), "FindStatus");
        QTest::keyClicks(Child<QLineEdit>(m_window.get(), "FindText"), QStringLiteral("gat"));
        QTRY_COMPARE(Name(result), QStringLiteral("1 of 3 records"));
        // Closes the bar so that the following tests start on the full list.
        m_window->CloseFindBar();
    }

    void closingTheFindBarKeepsTheCurrentRecord()
    {
        listShips();
        QTest::keyClick(m_window.get(), Qt::Key_F, Qt::ControlModifier);
        QTest::keyClicks(Child<QLineEdit>(m_window.get(), "FindText"), QStringLiteral("tt"));
        // "tt" filters the list down to its two matching rows.
        QTRY_COMPARE(m_window->listModel().rowCount(), 2); // Corvette, Battleship
        list()->setCurrentIndex(m_window->listModel().index(1, 0));
        const QString record = m_window->listModel().cellText(1, 0);
        // Escape leaves the filter: all three rows are back, the focus returns to the list, and
        // the record current before stays current and shown in panel 2.
        QTest::keyClick(Child<QLineEdit>(m_window.get(), "FindText"), Qt::Key_Escape);
        QCOMPARE(m_window->listModel().rowCount(), 3);
        QVERIFY(list()->hasFocus());
        QCOMPARE(m_window->listModel().cellText(list()->currentIndex().row(), 0), record);
        QCOMPARE(m_window->statusPanel(2), record);
    }

    void sortingByKeyboardIsAHeaderClick()
    {
        listShips();
        QHeaderView *header = list()->horizontalHeader();
        QSignalSpy clicks(header, &QHeaderView::sectionClicked);
        // The stub replaces the column dialog: it records the titles offered and returns answer,
        // where 1 chooses Hull and no value stands for a cancelled dialog.
        auto *command = Child<SortCommand>(m_window.get(), "SortCommand");
        QStringList offered;
        std::optional<int> answer = 1;
        command->setAskColumn([&](QWidget *, const QStringList &titles, int) {
            offered = titles;
            return answer;
        });
        QAction *action = Child<QAction>(m_window.get(), "MenuViewSortByColumn");
        QCOMPARE(action->text(), QStringLiteral("&Sort by column..."));
        QVERIFY(!action->shortcut().isEmpty());
        // Choosing a column must act as one click on that header section, so sorting by keyboard
        // and by mouse take the same path.
        action->trigger();
        QCOMPARE(offered, (QStringList{QStringLiteral("Name"), QStringLiteral("Hull")}));
        QCOMPARE(clicks.size(), 1);
        QCOMPARE(clicks[0][0].toInt(), 1);
        QCOMPARE(m_window->listModel().sortKey(), 1);
        QVERIFY(m_window->listModel().sorted());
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
        // The header's accessible name carries the title of the focused column.
        QVERIFY(Name(header).contains(QStringLiteral("Hull")));
    }

    void menusExposeNeitherHiddenItemsNorShortcutText()
    {
        m_window->LoadFile(m_ships, QStringLiteral("#"));
        QAccessibleInterface *bar = QAccessible::queryAccessibleInterface(m_window->menuBar());
        QStringList names;
        for (int i = 0; i < bar->childCount(); ++i) {
            // The first child of each menu bar item is its popup menu.
            QAccessibleInterface *menu = bar->child(i)->child(0);
            for (int j = 0; j < menu->childCount(); ++j) {
                QAccessibleInterface *item = menu->child(j);
                auto *action = qobject_cast<QAction *>(item->object());
                // Every item a reader finds must belong to a visible action, so hidden actions
                // never reach the accessibility tree.
                QVERIFY2(action != nullptr && action->isVisible(),
                         qPrintable(item->text(QAccessible::Name)));
                if (item->role() != QAccessible::Separator) {
                    names << item->text(QAccessible::Name);
                }
            }
        }
        for (const QString &name : std::as_const(names)) {
            // No name may carry the tab that separates shortcut text, nor be blank.
            QVERIFY2(!name.contains(u'\t') && !name.trimmed().isEmpty(), qPrintable(name));
        }
        QVERIFY(names.contains(QStringLiteral("Show record in raw text")));
        QVERIFY(!names.contains(QStringLiteral("ZORATH KIT Quick Start Tutorial")));

        // The Enter shown beside "Show record in raw text" is no shortcut of the open menu:
        // Enter there chooses the highlighted item.
        auto *edit = Child<QMenu>(m_window.get(), "MenuEdit");
        QSignalSpy showRaw(Child<QAction>(m_window.get(), "MenuEditShowRaw"), &QAction::triggered);
        QSignalSpy copy(Child<QAction>(m_window.get(), "MenuEditCopy"), &QAction::triggered);
        // The menu must be exposed before it takes keys.
        edit->popup(m_window->mapToGlobal(QPoint(20, 20)));
        QVERIFY(QTest::qWaitForWindowExposed(edit));
        // With Copy highlighted, Return must trigger Copy and not the item whose label shows
        // Enter.
        edit->setActiveAction(Child<QAction>(m_window.get(), "MenuEditCopy"));
        QTest::keyClick(edit, Qt::Key_Return);
        QTRY_COMPARE(copy.size(), 1);
        QCOMPARE(showRaw.size(), 0);

        // A hidden item shown again is back at its place, and hidden again it is gone.
        auto *help = Child<QMenu>(m_window.get(), "MenuHelp");
        auto *tutorial = Child<QAction>(m_window.get(), "MenuHelpTutorial");
        // The help menu's action list itself grows by two when the items are shown and shrinks
        // back when hidden, with the tutorial first.
        const qsizetype items = help->actions().size();
        tutorial->setVisible(true);
        Child<QAction>(m_window.get(), "MenuHelpBlank1")->setVisible(true);
        QCOMPARE(help->actions().first(), tutorial);
        QCOMPARE(help->actions().size(), items + 2);
        tutorial->setVisible(false);
        Child<QAction>(m_window.get(), "MenuHelpBlank1")->setVisible(false);
        QCOMPARE(help->actions().size(), items);
    }

    // A fresh window of its own, so that the shared window's state does not decide where the focus
    // starts; QTRY is used since the focus moves only after events are handled.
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
        fresh.LoadFile(m_ships, QStringLiteral("#"));
        QTRY_COMPARE(QApplication::focusWidget(), Child<QTabBar>(&fresh, "TabStrip1"));

        // A section listed from the raw text: the list, its first row current.
        auto *rawPane = Child<RawTextView>(&fresh, "RichTextBox1");
        auto *records = Child<QTableView>(&fresh, "ListView1");
        // The focus is put on the raw text first, so moving it to the list can only come from the
        // tab change.
        rawPane->setFocus();
        Child<QTabBar>(&fresh, "TabStrip1")->setCurrentIndex(1);
        QTRY_COMPARE(QApplication::focusWidget(), records);
        QVERIFY(records->currentIndex().isValid());
        // Back to the raw text from the list: the raw text.
        Child<QTabBar>(&fresh, "TabStrip1")->setCurrentIndex(0);
        QTRY_COMPARE(QApplication::focusWidget(), rawPane);
    }

    void coloursAreReadable()
    {
        const QPalette palette = QApplication::palette();
        // Text on the selection needs 4.5:1, the selection against the plain background 3:1.
        QVERIFY(Contrast::Ratio(palette.color(QPalette::HighlightedText),
                                palette.color(QPalette::Highlight)) >= 4.5);
        QVERIFY(Contrast::Ratio(palette.color(QPalette::Highlight),
                                palette.color(QPalette::Base)) >= 3.0);
        auto *message = Child<QPlainTextEdit>(m_window.get(), "Text1");
        // The message box is disabled, yet its disabled text must keep 4.5:1.
        QVERIFY(!message->isEnabled());
        QVERIFY(Contrast::Ratio(message->palette().color(QPalette::Disabled, QPalette::Text),
                                message->palette().color(QPalette::Disabled, QPalette::Base)) >=
                4.5);

        // A focus frame on the selection and on a plain row: solid, at 3:1 at least.
        for (const bool selected : {true, false}) {
            QImage image(20, 20, QImage::Format_RGB32);
            const QColor background =
                palette.color(selected ? QPalette::Highlight : QPalette::Base);
            image.fill(background);
            QPainter painter(&image);
            QStyleOptionFocusRect option;
            option.rect = QRect(2, 2, 16, 16);
            option.palette = palette;
            option.state = QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange;
            if (selected) {
                option.state |= QStyle::State_Selected;
                option.backgroundColor = background;
            }
            QApplication::style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter);
            painter.end();
            QVERIFY2(Contrast::Ratio(image.pixelColor(2, 10), background) >= 3.0,
                     qPrintable(image.pixelColor(2, 10).name()));
        }
        // The focused tab and the focused raw text show solid frames of the text colour.
        m_window->LoadFile(m_ships, QStringLiteral("#"));
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        tabs()->setFocus();
        QTRY_VERIFY(tabs()->hasFocus());
        const QRect tab = tabs()->tabRect(tabs()->currentIndex());
        const QImage strip = tabs()->grab().toImage();
        // Three pixels in from the current tab's left edge, at its middle height, the frame has
        // the text colour of the window.
        QCOMPARE(strip.pixelColor(tab.left() + 3, tab.center().y()),
                 tabs()->palette().color(QPalette::WindowText));
        raw()->setFocus();
        QTRY_VERIFY(raw()->hasFocus());
        const QImage pane = raw()->viewport()->grab().toImage();
        // In the raw text, the viewport's leftmost column at middle height has the text colour.
        QCOMPARE(pane.pixelColor(0, pane.height() / 2), raw()->palette().color(QPalette::Text));

        // White on black gives the largest ratio, 21; Reaching must give a colour whose ratio
        // against the second colour is at least the one asked for.
        QCOMPARE(Contrast::Ratio(Qt::white, Qt::black), 21.0);
        QVERIFY(Contrast::Ratio(
                    Contrast::Reaching(QColor(0xBE, 0xBE, 0xBE), QColor(0xEF, 0xEF, 0xEF), 4.5),
                    QColor(0xEF, 0xEF, 0xEF)) >= 4.5);
    }
};

// Builds main around the test object, which also compiles the moc output included below.
ROWLENS_QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
