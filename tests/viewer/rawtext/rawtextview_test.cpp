// The raw-text pane: scrolling by keys and wheel over many lines, whole-line selection by
// mouse and keys, copying the selected lines, and the text that assistive tools read in it,
// line by line.

#include "tests/support/qtestmain.h"
#include "viewer/rawtext/rawtextview.h"

#include <QAccessible>
#include <QClipboard>
#include <QScrollBar>
#include <QTest>
#include <algorithm>

using namespace Engine;

namespace {

RawText Lines(int count)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i) {
        bytes += "line " + QByteArray::number(i) + (i % 2 ? "\r\n" : "\n");
    }
    return RawText::fromBytes(bytes);
}

} // namespace

// One view is shared by every test and shown only once; init reloads its text before each test, so
// tests that replace or clear the text leave nothing behind for the next.
class RawTextViewTest : public QObject
{
    Q_OBJECT

    RawTextView m_view;

    // The pixel height of one line; the clicks below rely on line n starting n times this from the
    // top of the viewport.
    int lineHeight() const { return m_view.fontMetrics().lineSpacing(); }

private Q_SLOTS:
    void initTestCase()
    {
        // A fixed size keeps the page step a stable number of lines, and waiting for exposure lets
        // keys and clicks reach a mapped window.
        m_view.resize(400, 300);
        m_view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_view));
    }

    // Every test starts from 100000 lines with the top line and scroll position at 0.
    void init() { m_view.setRawText(Lines(100000)); }

    void scrollsByKeys()
    {
        QScrollBar *bar = m_view.verticalScrollBar();
        const int page = bar->pageStep();
        QVERIFY(page > 1);
        // The scroll bar counts in lines, and its maximum lets the last page end on the last line:
        // with a page of 15 it is 99985.
        QCOMPARE(bar->maximum(), 100000 - page);
        QCOMPARE(m_view.topLine(), 0);

        // Ctrl+End scrolls to the maximum and makes the last line, 99999, current; PageUp then
        // moves the current line up by one page.
        QTest::keyClick(&m_view, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(m_view.topLine(), 100000 - page);
        QCOMPARE(m_view.selectionFirst(), 99999);
        QTest::keyClick(&m_view, Qt::Key_PageUp);
        QCOMPARE(m_view.selectionFirst(), 99999 - page);
        QTest::keyClick(&m_view, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(m_view.topLine(), 0);
        QCOMPARE(m_view.selectionFirst(), 0);
        QTest::keyClick(&m_view, Qt::Key_Up); // stays on the first line
        QCOMPARE(m_view.selectionFirst(), 0);

        // Down past the last visible line scrolls by one line.
        for (int i = 0; i < page; ++i) {
            QTest::keyClick(&m_view, Qt::Key_Down);
        }
        QCOMPARE(m_view.topLine(), 1);
    }

    void wheelScrolls()
    {
        // One notch downwards (angle delta -120) near the top-left corner, sent to the viewport,
        // which is where a scroll area takes wheel events.
        QWheelEvent wheel(QPointF(10, 10), m_view.mapToGlobal(QPointF(10, 10)), QPoint(),
                          QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(m_view.viewport(), &wheel);
        QVERIFY(m_view.topLine() > 0);
    }

    void selectsAndCopiesWholeLines()
    {
        QWidget *viewport = m_view.viewport();
        const int h = lineHeight();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(30, 2 * h + h / 2));
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, QPoint(5, 4 * h + 1));
        QCOMPARE(m_view.selectionFirst(), 2);
        QCOMPARE(m_view.selectionLast(), 4);
        QTest::keyClick(&m_view, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("line 2\nline 3\nline 4"));

        // Shift+Up extends from the anchor.
        QTest::keyClick(&m_view, Qt::Key_Up, Qt::ShiftModifier);
        // Shift+Up moves only the moving end, from 4 to 3; the anchor stays on 2.
        QCOMPARE(m_view.selectionFirst(), 2);
        QCOMPARE(m_view.selectionLast(), 3);
    }

    // Each row gives the bytes, whether they are UTF-8 (otherwise Windows-1252), the first and
    // last column, both inclusive (columns 2 to 3 of "abcdef" give "cd"), and the text expected.
    // Tabs stop every 8 columns: "\tx" over columns 3 to 9 yields five spaces for columns 3 to 7
    // and x at column 8. A control byte is shown as one space, and a UTF-8 character of several
    // bytes takes one column.
    void visibleColumns_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("utf8");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<QString>("expected");
        QTest::newRow("whole") << QByteArray("abc") << false << 0 << 10 << QStringLiteral("abc");
        QTest::newRow("window") << QByteArray("abcdef") << false << 2 << 3 << QStringLiteral("cd");
        QTest::newRow("tab stops")
            << QByteArray("a\tbc\td") << false << 0 << 20 << QStringLiteral("a       bc      d");
        QTest::newRow("inside a tab")
            << QByteArray("\tx") << false << 3 << 9 << QStringLiteral("     x");
        QTest::newRow("past the end") << QByteArray("abc") << false << 5 << 9 << QString();
        QTest::newRow("control") << QByteArray("a\x01"
                                               "b")
                                 << false << 0 << 5 << QStringLiteral("a b");
        QTest::newRow("windows-1252")
            << QByteArray("\xe4\x80x") << false << 0 << 5 << QStringLiteral("\u00e4\u20acx");
        QTest::newRow("utf-8 skipped")
            << QByteArray("\xc3\xa4\xc3\xb6x") << true << 1 << 5 << QStringLiteral("\u00f6x");
        QTest::newRow("utf-8 cut at last") << QByteArray("\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac")
                                           << true << 0 << 1 << QStringLiteral("\u20ac\u20ac");
    }

    // VisibleColumns is static, so each row is checked without the view.
    void visibleColumns()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, utf8);
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(QString, expected);
        QCOMPARE(RawTextView::VisibleColumns(bytes, utf8, first, last), expected);
    }

    void longLineScrollsSideways()
    {
        // One line of 4 MB: the far right end is painted without decoding the whole line.
        QByteArray line(4 * 1024 * 1024, 'x');
        // The appended "END" makes the far right end of the 4 MB line differ from its body.
        line.append("END");
        m_view.setRawText(RawText::fromBytes(line));
        QScrollBar *bar = m_view.horizontalScrollBar();
        QVERIFY(bar->maximum() > 1000000);
        // End without Ctrl scrolls sideways to the right end of the line instead of moving to
        // another line.
        QTest::keyClick(&m_view, Qt::Key_End);
        QCOMPARE(bar->value(), bar->maximum());
        // repaint() paints at once, so drawing the far right end happens within the test.
        m_view.viewport()->repaint();
    }

    void emptyTextIgnoresInput()
    {
        // With no lines, the click, Ctrl+End and Ctrl+A select nothing; selectionFirst -1 stands
        // for no selection, and painting the empty view must still work.
        m_view.clear();
        QTest::mouseClick(m_view.viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        QTest::keyClick(&m_view, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(&m_view, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(m_view.selectionFirst(), -1);
        QCOMPARE(m_view.selectedText(), QString());
        m_view.repaint();
    }

    // CR LF and lone LF both end a line, an empty line is kept, a final line end adds no empty
    // line, and the byte-order mark is not part of the text.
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
        // Whatever the line ends are in the bytes, the readable text is the lines joined by LF.
        const QString whole = lines.join(u'\n');
        QCOMPARE(text->characterCount(), int(whole.size()));
        QCOMPARE(text->text(0, text->characterCount()), whole);

        // Each line at any of its offsets, with its line feed; before and after it.
        int start = 0;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QString expected =
                lines[i] + (i + 1 < lines.size() ? QStringLiteral("\n") : QString());
            // Checks the first offset of each line and its last, which is the line feed; max keeps
            // the offset of an empty last line from falling below its start.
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
            // Read from a line's start, the next line is empty only after the last line.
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
        // The selection spans the line without its line feed.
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
        // An offset maps to its character rectangle and back to the same offset.
        QCOMPARE(text->offsetAtPoint(text->characterRect(second + 2).center()), second + 2);
    }

    void newRawTextIsAnnounced()
    {
        RawTextView view;
        view.setRawText(Engine::RawText::fromBytes("one\r\ntwo"));
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&view);
        // The interface fetched before the text was replaced must report the new, empty text, not
        // the old one.
        view.setRawText(Engine::RawText());
        QCOMPARE(iface->textInterface()->characterCount(), 0);
        int from = 0;
        int to = 0;
        QCOMPARE(iface->textInterface()->textAtOffset(0, QAccessible::LineBoundary, &from, &to),
                 QString());
    }
};

ROWLENS_QTEST_MAIN(RawTextViewTest)
#include "rawtextview_test.moc"
