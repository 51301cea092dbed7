/*
 * An item delegate that draws the list's cells as a CompareListing marks them, and gives their
 * tooltips and spoken text. Each lookup maps the model's display row to file order through
 * sourceRow before asking the comparison for a row's mark or a cell's old value, so the marks
 * follow the records through any sort. initStyleOption puts shownText and background into the
 * drawing option; helpEvent serves mouse tooltips and showToolTipAt keyboard ones; spokenText
 * serves the model's reading hook. With no comparison set, text, tint and tooltips stay as the
 * base delegate gives them.
 */
#include "viewer/compare/comparemarks.h"

#include "engine/tablemodel.h"
#include "viewer/announcer.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QToolTip>

using namespace Engine;

namespace {

using Mark = CompareListing::Mark;

QString Shown(QStringView value)
{
    // An empty old value reads "(none)" in the tooltip.
    return value.isEmpty() ? QStringLiteral("(none)") : value.toString();
}

} // namespace

CompareMarks::CompareMarks(const TableListModel &model, QObject *parent)
    : QStyledItemDelegate(parent), m_model(model)
{
}

void CompareMarks::setComparison(CompareListing comparison, const QString &otherName)
{
    m_comparison = std::move(comparison);
    m_otherName = otherName;
}

void CompareMarks::clear()
{
    m_comparison.reset();
    m_otherName.clear();
}

Mark CompareMarks::markOf(const QModelIndex &index) const
{
    // Without a comparison, or for an invalid index, every row counts as unchanged.
    if (!m_comparison || !index.isValid()) {
        return Mark::Same;
    }
    return m_comparison->mark(m_model.sourceRow(index.row()));
}

const QString *CompareMarks::oldValueOf(const QModelIndex &index) const
{
    if (!m_comparison || !index.isValid()) {
        return nullptr;
    }
    // Not null only for a cell whose value differs; it points into the owned comparison, so it
    // stays valid until setComparison or clear replaces that.
    return m_comparison->oldValue(m_model.sourceRow(index.row()), index.column());
}

QString CompareMarks::shownText(const QModelIndex &index) const
{
    const QString text = m_model.cellText(index.row(), index.column());
    if (!m_comparison) {
        return text;
    }
    // Every name gets a two-character prefix, blanks when unchanged, so the names line up: "Alpha"
    // becomes "+ Alpha" or "  Alpha".
    if (index.column() == 0) {
        switch (markOf(index)) {
        case Mark::Added:
            return QStringLiteral("+ ") + text;
        case Mark::Changed:
            return QStringLiteral("~ ") + text;
        case Mark::Removed:
            return QStringLiteral("- ") + text;
        case Mark::Same:
            break;
        }
        return QStringLiteral("  ") + text;
    }
    if (oldValueOf(index) == nullptr) {
        return text;
    }
    // The mark stands right before the value, in place of padding blanks where there are
    // some, so that a right-aligned number keeps its place.
    qsizetype start = 0;
    // "   42" (three blanks) gives start 3, so one blank plus "~ " plus "42" gives " ~ 42", still
    // five characters; "42" gives "~ 42".
    while (start < text.size() && text[start] == u' ') {
        ++start;
    }
    return text.left(std::max<qsizetype>(0, start - 2)) + QStringLiteral("~ ") + text.mid(start);
}

QString CompareMarks::toolTip(const QModelIndex &index) const
{
    if (!m_comparison) {
        return {};
    }
    // A changed cell's old value is checked first, so it wins over its row's mark.
    if (const QString *old = oldValueOf(index)) {
        return QStringLiteral("Changed. In %1: %2").arg(m_otherName, Shown(*old));
    }
    switch (markOf(index)) {
    case Mark::Added:
        return QStringLiteral("Added: not in %1").arg(m_otherName);
    case Mark::Removed:
        return QStringLiteral("Removed: only in %1").arg(m_otherName);
    case Mark::Changed:
        // In a changed row only the name cell explains the "~"; its other cells have no tooltip
        // unless they changed.
        return index.column() == 0
                   ? QStringLiteral("Changed: cells marked ~ differ from %1").arg(m_otherName)
                   : QString();
    case Mark::Same:
        break;
    }
    return {};
}

QString CompareMarks::spokenText(int displayRow, int column, const QString &value) const
{
    if (!m_comparison) {
        return value;
    }
    // The reading hook gets a display row and a column rather than an index, so the row is mapped
    // here.
    const int row = m_model.sourceRow(displayRow);
    if (column == 0) {
        switch (m_comparison->mark(row)) {
        case Mark::Added:
            return value + QStringLiteral(", added");
        case Mark::Changed:
            return value + QStringLiteral(", changed");
        case Mark::Removed:
            return value + QStringLiteral(", removed");
        case Mark::Same:
            break;
        }
        return value;
    }
    if (const QString *old = m_comparison->oldValue(row, column)) {
        // Padding is trimmed from the old value, and an empty one is read as "blank": value "12"
        // with old "  7" reads "12, was 7".
        const QString was = old->trimmed();
        return (value.isEmpty() ? QStringLiteral("blank") : value) + QStringLiteral(", was ") +
               (was.isEmpty() ? QStringLiteral("blank") : was);
    }
    return value;
}

QColor CompareMarks::background(const QModelIndex &index) const
{
    // A changed cell's own tint takes precedence over its row's tint.
    if (oldValueOf(index) != nullptr) {
        return QColor(0xff, 0xd0, 0x70);
    }
    switch (markOf(index)) {
    case Mark::Added:
        return QColor(0xcc, 0xf0, 0xcc);
    case Mark::Changed:
        return QColor(0xff, 0xf4, 0xcc);
    case Mark::Removed:
        return QColor(0xf6, 0xcc, 0xcc);
    case Mark::Same:
        break;
    }
    return {};
}

void CompareMarks::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    // The base fills the option first, so only the text, the brush and the text colour differ from
    // the default drawing.
    QStyledItemDelegate::initStyleOption(option, index);
    if (!m_comparison) {
        return;
    }
    option->text = shownText(index);
    const QColor tint = background(index);
    if (tint.isValid()) {
        option->backgroundBrush = tint;
        // Dark text on the light tints, whatever the palette.
        option->palette.setColor(QPalette::Text, Qt::black);
    }
    // This runs after the tint's black, so a removed record's text is grey even on its tint.
    if (markOf(index) == Mark::Removed) {
        // A record the open file no longer has: greyed.
        option->palette.setColor(QPalette::Text, QColor(0x50, 0x50, 0x50));
    }
}

bool CompareMarks::showToolTipAt(QAbstractItemView *view, const QModelIndex &index) const
{
    // An invalid index, as when there is no current cell, gives no tooltip.
    const QString tip = index.isValid() ? toolTip(index) : QString();
    if (tip.isEmpty()) {
        QToolTip::hideText();
        return false;
    }
    const QRect cell = view->visualRect(index);
    // Placed under the cell, with the cell as the tooltip's rectangle.
    QToolTip::showText(view->viewport()->mapToGlobal(cell.bottomLeft()), tip, view->viewport(),
                       cell);
    // A tooltip alone is not read out, so its text is also announced.
    Announce(view, tip);
    return true;
}

bool CompareMarks::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                             const QStyleOptionViewItem &option, const QModelIndex &index)
{
    // While comparing, each tooltip event is taken here, even for cells without a tip, which hides
    // any earlier tip; otherwise the base delegate answers.
    if (event != nullptr && event->type() == QEvent::ToolTip && m_comparison) {
        const QString tip = toolTip(index);
        if (tip.isEmpty()) {
            QToolTip::hideText();
        } else {
            QToolTip::showText(event->globalPos(), tip, view);
        }
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}
