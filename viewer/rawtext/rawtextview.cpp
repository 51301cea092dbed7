/*
 * Shows a RawText as a scrolling grid of fixed-pitch lines, painting only the rows and columns in
 * view and decoding only their bytes through VisibleColumns. The vertical scroll bar counts lines
 * and the horizontal one counts pixels, so topLine is the bar's value and each row's position
 * follows from lineHeight and charWidth. The selection is a pair of line indexes, m_anchor and
 * m_current, both -1 for none; keys, clicks and drags move them through selectLines, moveCurrent
 * or mouseMoveEvent, and each change repaints and is reported through RawTextAccessibility.
 * characterOffsets caches per-line UTF-16 offsets for that interface, and setRawText empties the
 * cache.
 */
#include "viewer/rawtext/rawtextview.h"

#include "viewer/accessibleinterfaces.h"
#include "engine/tabletext.h"
#include "viewer/rawtext/rawtextaccessible.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

using namespace Engine;

namespace {

// Painting in VisibleColumns and the scroll width from widestLine use the same stop, so painted
// columns and the horizontal range agree.
constexpr int TabStop = 8;
constexpr int Margin = 4; // pixels left of the text

// Courier New 9.75 pt, or the system's fixed-pitch font when it is not installed.
QFont RawFont()
{
    QFont font(QStringLiteral("Courier New"));
    font.setPointSizeF(9.75);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    // QFontInfo describes the font actually matched, so when Courier New is missing and its
    // substitute is proportional, the system's fixed font is taken instead; its size is set again
    // because systemFont carries its own.
    if (!QFontInfo(font).fixedPitch()) {
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setPointSizeF(9.75);
    }
    return font;
}

} // namespace

RawTextView::RawTextView(QWidget *parent) : QAbstractScrollArea(parent)
{
    InstallAccessibleInterfaces();
    setFont(RawFont());
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    viewport()->setCursor(Qt::IBeamCursor);
    updateScrollBars();
}

void RawTextView::setRawText(RawText text)
{
    // EventText reads the view's current text, so it must be taken before m_text is replaced;
    // TextReplaced compares it with the new text.
    const QString oldText = RawTextAccessibility::EventText(this);
    m_text = std::move(text);
    // Emptying the cache makes characterOffsets rebuild for the new text the next time it is
    // called.
    m_offsets.clear();
    // The longest line by bytes: cheap for millions of lines, and an upper bound of its
    // characters; the scroll range only needs to be wide enough.
    m_longestLine = m_text.widestLine(TabStop);
    // Old line indexes may not exist in the new text, so the selection is dropped and both bars go
    // back to the start before the ranges are recomputed.
    m_anchor = m_current = -1;
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    updateScrollBars();
    viewport()->update();
    RawTextAccessibility::TextReplaced(this, oldText);
}

void RawTextView::clear()
{
    setRawText(RawText());
}

int RawTextView::lineHeight() const
{
    // Kept at least 1, as is charWidth, because visibleLines, lineAt and paintEvent divide by
    // these values.
    return std::max(1, fontMetrics().lineSpacing());
}

int RawTextView::charWidth() const
{
    return std::max(1, fontMetrics().horizontalAdvance(u'M'));
}

qsizetype RawTextView::visibleLines() const
{
    // Only whole lines count: a 100-pixel viewport with 16-pixel lines gives 6. Never below 1, so
    // Page Up and Page Down always move.
    return std::max(1, viewport()->height() / lineHeight());
}

qsizetype RawTextView::topLine() const
{
    return verticalScrollBar()->value();
}

void RawTextView::revealLine(qsizetype line)
{
    QScrollBar *bar = verticalScrollBar();
    const int visible =
        std::max(1, viewport()->height() / std::max(1, fontMetrics().lineSpacing()));
    if (line < bar->value() || line >= bar->value() + visible) {
        bar->setValue(static_cast<int>(std::max<qsizetype>(0, line - visible / 3)));
    }
}

void RawTextView::updateScrollBars()
{
    const qsizetype lines = m_text.lineCount();
    const qsizetype page = visibleLines();
    // The range lets the last line reach the bottom row but no further: 100 lines and a 30-line
    // page give tops 0 to 70. Both ranges are clamped to INT_MAX because QScrollBar holds an int.
    const qsizetype maxTop = std::max<qsizetype>(0, lines - page);
    verticalScrollBar()->setRange(0, static_cast<int>(std::min<qsizetype>(maxTop, INT_MAX)));
    verticalScrollBar()->setPageStep(static_cast<int>(page));
    verticalScrollBar()->setSingleStep(1);

    // Widest line times character width, plus the margin on both sides, less the viewport width:
    // 120 columns of 8 pixels in a 600-pixel viewport give a maximum of 968 - 600 = 368.
    const qint64 textWidth = qint64(m_longestLine) * charWidth() + 2 * Margin;
    const qint64 maxLeft = std::max<qint64>(0, textWidth - viewport()->width());
    horizontalScrollBar()->setRange(0, static_cast<int>(std::min<qint64>(maxLeft, INT_MAX)));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setSingleStep(charWidth());
}

void RawTextView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // A resize changes the lines per page and the viewport width, so both ranges are recomputed.
    updateScrollBars();
}

void RawTextView::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // A new font changes lineHeight and charWidth, on which both ranges depend.
        updateScrollBars();
    }
}

void RawTextView::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    const int height = lineHeight();
    const int width = charWidth();
    const int ascent = fontMetrics().ascent();
    const int scrollX = horizontalScrollBar()->value();
    // Columns that can be seen, with one to spare on each side.
    const qsizetype firstColumn = std::max(0, (scrollX - Margin) / width - 1);
    const qsizetype lastColumn = firstColumn + viewport()->width() / width + 3;
    const qsizetype first = topLine();
    // The extra row covers a line cut off at the bottom; the clamp stops short texts at their last
    // line.
    const qsizetype last = std::min(m_text.lineCount(), first + visibleLines() + 1);
    const qsizetype selFirst = selectionFirst();
    const qsizetype selLast = selectionLast();
    const QPalette &pal = palette();

    for (qsizetype line = first; line < last; ++line) {
        const int y = static_cast<int>(line - first) * height;
        const bool selected = selFirst >= 0 && line >= selFirst && line <= selLast;
        if (selected) {
            // A selected line is filled across the whole width; the Inactive group while unfocused
            // gives the dimmed highlight, which is why focusInEvent and focusOutEvent repaint.
            painter.fillRect(
                QRect(0, y, viewport()->width(), height),
                pal.brush(hasFocus() ? QPalette::Active : QPalette::Inactive, QPalette::Highlight));
            painter.setPen(pal.color(QPalette::HighlightedText));
        } else {
            painter.setPen(pal.color(QPalette::Text));
        }
        const QString visible =
            VisibleColumns(m_text.lineBytes(line), m_text.isUtf8(), firstColumn, lastColumn);
        const int x = Margin + static_cast<int>(firstColumn) * width - scrollX;
        painter.drawText(x, y + ascent, visible);
    }
    if (hasFocus()) {
        // The focus frame: two pixels of the text colour, inside a ring of the base colour
        // so that it stays visible over a selected line.
        const QRect inner = viewport()->rect().adjusted(0, 0, -1, -1);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(pal.color(QPalette::Base), 1));
        painter.drawRect(inner.adjusted(2, 2, -2, -2));
        painter.setPen(QPen(pal.color(QPalette::Text), 1));
        painter.drawRect(inner);
        painter.drawRect(inner.adjusted(1, 1, -1, -1));
    }
}

void RawTextView::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void RawTextView::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

const std::vector<qint64> &RawTextView::characterOffsets() const
{
    // An empty vector means not built yet; a built one always holds at least one entry, even for
    // an empty text, so it is built only once per text.
    if (!m_offsets.empty()) {
        return m_offsets;
    }
    const qsizetype lines = m_text.lineCount();
    m_offsets.reserve(static_cast<std::size_t>(lines) + 1);
    qint64 offset = 0;
    m_text.forEachLine(0, lines - 1, [&](qsizetype, QByteArrayView bytes) {
        // Each line's start is pushed before its length is added. The +1 counts the line feed
        // after it: lines "ab" and "c" give 0 and 3, then a final 5, the length of "ab\nc" plus
        // one.
        m_offsets.push_back(offset);
        // A Windows-1252 byte is one unit, so is an ASCII byte of UTF-8; other UTF-8 lines
        // are decoded to count their units.
        const bool ascii =
            std::all_of(bytes.begin(), bytes.end(), [](char byte) { return (byte & 0x80) == 0; });
        offset +=
            (m_text.isUtf8() && !ascii ? Engine::Decode(bytes, true).size() : bytes.size()) + 1;
        return true;
    });
    // With no lines the single entry is 1, a length of 0 plus one.
    m_offsets.push_back(lines > 0 ? offset : 1);
    return m_offsets;
}

QString RawTextView::VisibleColumns(QByteArrayView bytes, bool utf8, qsizetype first,
                                    qsizetype last)
{
    // A UTF-8 character starts at any byte that is not a continuation byte.
    const auto startsCharacter = [utf8](char byte) {
        // A UTF-8 continuation byte has the form 10xxxxxx and is skipped, so a multi-byte
        // character advances one column; in Windows-1252 every byte starts a character.
        return !utf8 || (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
    };
    const auto advance = [](qsizetype column, char byte) {
        // A tab jumps to the next multiple of TabStop: from column 5 to 8, from 8 to 16.
        return byte == '\t' ? (column / TabStop + 1) * TabStop : column + 1;
    };
    // Walk the bytes to the character that covers the first visible column.
    qsizetype i = 0;
    qsizetype column = 0;
    // The walk stops at the character whose span reaches past first, leaving column where it
    // starts, which is left of first when a tab straddles it.
    while (i < bytes.size()) {
        const qsizetype next = advance(column, bytes[i]);
        if (next > first) {
            break;
        }
        column = next;
        ++i;
        while (i < bytes.size() && !startsCharacter(bytes[i])) {
            ++i;
        }
    }
    // Nothing is shown when the range is empty or the line ends before the first visible column.
    if (last < first || i >= bytes.size()) {
        return {};
    }
    // Each character takes at least one column and at most four bytes.
    const qsizetype maxBytes = (last - column + 1) * (utf8 ? 4 : 1);
    const QString text =
        Engine::Decode(bytes.sliced(i, std::min(maxBytes, bytes.size() - i)), utf8);
    QString visible;
    // Tracing "a\tb" with first 3 and last 9: the walk stops at the tab with column 1; the tab
    // covers columns 1 to 7, of which 3 to 7 become five blanks, then 'b' lands on 8, giving five
    // blanks and "b".
    for (const QChar ch : text) {
        if (column > last) {
            break;
        }
        const qsizetype next = ch == u'\t' ? (column / TabStop + 1) * TabStop : column + 1;
        for (qsizetype c = column; c < next; ++c) {
            if (c >= first && c <= last) {
                visible += ch == u'\t' ? QChar(u' ') : ch;
            }
        }
        column = next;
    }
    for (QChar &ch : visible) {
        // Other characters below 32 are painted as blanks, keeping one column each.
        if (ch.unicode() < 32) {
            ch = u' ';
        }
    }
    return visible;
}

qsizetype RawTextView::lineAt(int y) const
{
    // A y above the viewport counts as the top row, and a row below the last line clamps to the
    // last line. With no lines this gives -1, which callers avoid by checking lineCount or the
    // anchor first.
    const qsizetype line = topLine() + std::max(0, y) / lineHeight();
    return std::min(line, m_text.lineCount() - 1);
}

qsizetype RawTextView::selectionFirst() const
{
    if (m_anchor < 0 || m_current < 0) {
        return -1;
    }
    // The anchor lies below the current line after an upward extend, so min and max give an
    // ordered range.
    return std::min(m_anchor, m_current);
}

qsizetype RawTextView::selectionLast() const
{
    if (m_anchor < 0 || m_current < 0) {
        return -1;
    }
    return std::max(m_anchor, m_current);
}

void RawTextView::selectLines(qsizetype anchor, qsizetype current)
{
    const qsizetype lines = m_text.lineCount();
    // With no lines there is nothing to select; this is also how selectAll on an empty text ends
    // with no selection. Otherwise out-of-range values clamp: (-5, 1000) on 10 lines selects 0 to
    // 9.
    if (lines == 0) {
        m_anchor = m_current = -1;
    } else {
        m_anchor = std::clamp<qsizetype>(anchor, 0, lines - 1);
        m_current = std::clamp<qsizetype>(current, 0, lines - 1);
    }
    viewport()->update();
    RawTextAccessibility::SelectionChanged(this);
}

void RawTextView::selectAll()
{
    selectLines(0, m_text.lineCount() - 1);
}

QString RawTextView::selectedText() const
{
    const qsizetype first = selectionFirst();
    if (first < 0) {
        return {};
    }
    QString text;
    m_text.forEachLine(first, selectionLast(), [&](qsizetype line, QByteArrayView bytes) {
        // Line feeds go only between lines, never after the last.
        if (line > first) {
            text += u'\n';
        }
        text += Engine::Decode(bytes, m_text.isUtf8());
        return true;
    });
    return text;
}

void RawTextView::copy() const
{
    if (selectionFirst() < 0) {
        return;
    }
    if (QClipboard *clipboard = QGuiApplication::clipboard()) {
        clipboard->setText(selectedText());
    }
}

void RawTextView::ensureVisible(qsizetype line)
{
    QScrollBar *bar = verticalScrollBar();
    if (line < bar->value()) {
        bar->setValue(static_cast<int>(line));
    } else if (line >= bar->value() + visibleLines()) {
        bar->setValue(static_cast<int>(line - visibleLines() + 1));
    }
}

void RawTextView::moveCurrent(qsizetype line, bool extend)
{
    const qsizetype lines = m_text.lineCount();
    if (lines == 0) {
        return;
    }
    line = std::clamp<qsizetype>(line, 0, lines - 1);
    // Extending keeps the anchor, so Shift+arrows grow the range from where it started; otherwise
    // the anchor moves with the line and one line is selected.
    selectLines(extend && m_anchor >= 0 ? m_anchor : line, line);
    ensureVisible(line);
}

void RawTextView::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy)) {
        copy();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        return;
    }
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    const bool control = event->modifiers() & Qt::ControlModifier;
    // With no selection the current line is taken as one above the top, so Down selects the top
    // line in view: top 40 gives 40 on Down and 38 on Up.
    const qsizetype current = m_current >= 0 ? m_current : topLine() - 1;
    switch (event->key()) {
    case Qt::Key_Up:
        moveCurrent(current - 1, extend);
        return;
    case Qt::Key_Down:
        moveCurrent(current + 1, extend);
        return;
    case Qt::Key_PageUp:
        moveCurrent(current - visibleLines(), extend);
        return;
    case Qt::Key_PageDown:
        moveCurrent(current + visibleLines(), extend);
        return;
    case Qt::Key_Home:
        if (control) {
            moveCurrent(0, extend);
        } else {
            // Home and End without Control only scroll horizontally, leaving the selection alone.
            horizontalScrollBar()->setValue(0);
        }
        return;
    case Qt::Key_End:
        if (control) {
            moveCurrent(m_text.lineCount() - 1, extend);
        } else {
            horizontalScrollBar()->setValue(horizontalScrollBar()->maximum());
        }
        return;
    case Qt::Key_Left:
        horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
        return;
    case Qt::Key_Right:
        horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        return;
    default:
        // Other keys go to the base class, which handles its own scrolling keys.
        QAbstractScrollArea::keyPressEvent(event);
    }
}

void RawTextView::mousePressEvent(QMouseEvent *event)
{
    if (m_text.lineCount() == 0) {
        return;
    }
    if (event->button() == Qt::LeftButton) {
        const qsizetype line = lineAt(event->position().toPoint().y());
        // Shift+click extends only when an anchor exists; otherwise it acts as a plain click.
        const bool extend = (event->modifiers() & Qt::ShiftModifier) && m_anchor >= 0;
        selectLines(extend ? m_anchor : line, line);
    } else if (event->button() == Qt::RightButton && selectionFirst() < 0) {
        const qsizetype line = lineAt(event->position().toPoint().y());
        selectLines(line, line);
    }
}

void RawTextView::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton) || m_anchor < 0) {
        return;
    }
    const int y = event->position().toPoint().y();
    // Dragging above or below the viewport scrolls one line per move event; y is then clamped into
    // the viewport, so the current line becomes the top or bottom row in view.
    if (y < 0) {
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    } else if (y >= viewport()->height()) {
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    }
    const qsizetype line = lineAt(std::clamp(y, 0, std::max(0, viewport()->height() - 1)));
    // Only m_current changes, so the anchor from the press stays; the repaint and report happen
    // only when the line changes.
    if (line != m_current) {
        m_current = line;
        viewport()->update();
        RawTextAccessibility::SelectionChanged(this);
    }
}

void RawTextView::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    QAction *copyAction = menu.addAction(QStringLiteral("&Copy"), this, &RawTextView::copy);
    copyAction->setShortcut(QKeySequence::Copy);
    // Copy is disabled with nothing selected; the shortcuts label the same key sequences that
    // keyPressEvent matches.
    copyAction->setEnabled(selectionFirst() >= 0);
    menu.addAction(QStringLiteral("Select &All"), this, &RawTextView::selectAll)
        ->setShortcut(QKeySequence::SelectAll);
    menu.exec(event->globalPos());
}
