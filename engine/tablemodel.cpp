/*
 * Presents a Listing as a flat Qt table whose rows pass through two index maps. m_order holds the
 * sort, with tail rows forced last, and m_visible holds the filter text, row conditions, row mask
 * and value condition combined. applySort must run before applyFilter, since the filter walks rows
 * in m_order's sequence. Sort setters go through resort(), which keeps persistent indexes on their
 * file rows, while filter setters reset the model. Every cell lookup resolves its display row
 * through sourceRow().
 */
#include "engine/tablemodel.h"

#include "engine/rowfilter.h"
#include "engine/sortorder.h"

#include <algorithm>

namespace Engine {

TableListModel::TableListModel(QObject *parent) : QAbstractTableModel(parent) {}

int TableListModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    // With any filter active the visible list decides the count, even when it is empty; otherwise
    // every listed row counts.
    return filtering() ? static_cast<int>(m_visible.size()) : m_listing.rowCount();
}

int TableListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_listing.columnCount();
}

QVariant TableListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return cellText(index.row(), index.column());
    case Qt::AccessibleTextRole: {
        // Readers hear the value, not the blanks that align numbers on screen; an empty
        // text would make the view fall back to those blanks.
        QString value = cellText(index.row(), index.column()).trimmed();
        // The view's hook may reword the value; whatever it returns is still replaced by "blank"
        // when empty.
        if (m_reading) {
            value = m_reading(index.row(), index.column(), value);
        }
        return value.isEmpty() ? QStringLiteral("blank") : value;
    }
    case Qt::TextAlignmentRole:
        return int(
            Qt::AlignVCenter |
            (m_listing.column(index.column()).rightAligned ? Qt::AlignRight : Qt::AlignLeft));
    default:
        return {};
    }
}

QVariant TableListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_listing.columnCount())
        return {};
    const Listing::Column &column = m_listing.column(section);
    switch (role) {
    case Qt::DisplayRole:
        return column.title;
    case Qt::TextAlignmentRole:
        return int(Qt::AlignVCenter | (column.rightAligned ? Qt::AlignRight : Qt::AlignLeft));
    default:
        return {};
    }
}

void TableListModel::setListing(Listing listing)
{
    beginResetModel();
    m_listing = std::move(listing);
    // The mask and tail belong to the old listing and are dropped before sorting, so the new rows
    // are ordered and filtered without them; sort keys, filter text and conditions stay.
    m_rowMask.clear();
    m_tailFrom = -1;
    applySort();
    applyFilter();
    endResetModel();
}

void TableListModel::clear()
{
    setListing(Listing());
}

Listing TableListModel::takeListing()
{
    beginResetModel();
    // The order and visible list are cleared rather than recomputed, since an empty listing has
    // nothing to sort or filter.
    Listing taken = std::move(m_listing);
    m_listing = Listing();
    m_order.clear();
    m_visible.clear();
    m_rowMask.clear();
    m_tailFrom = -1;
    endResetModel();
    return taken;
}

void TableListModel::setSortKey(int key)
{
    if (key == m_sortKey)
        return;
    m_sortKey = key;
    resort();
}

void TableListModel::setSorted(bool sorted)
{
    if (sorted == m_sorted)
        return;
    m_sorted = sorted;
    resort();
}

void TableListModel::sortByColumn(int column)
{
    // With chosen keys in force the state is set directly, because setSortKey returns early when
    // column already equals the sort key and would leave the chosen order showing.
    if (!m_sortKeys.empty()) {
        m_sortKeys.clear();
        m_sortKey = column;
        m_sorted = true;
        resort();
        return;
    }
    // Each setter resorts only when its value changes, so clicking the column already sorted does
    // nothing.
    setSortKey(column);
    setSorted(true);
}

void TableListModel::setSortKeys(std::vector<SortKeySpec> keys)
{
    if (keys.empty()) {
        if (m_sortKeys.empty())
            return;
        m_sortKeys.clear();
        resort();
        return;
    }
    m_sortKeys = std::move(keys);
    m_sortKey = m_sortKeys.front().column;
    m_sorted = true;
    resort();
}

void TableListModel::setSortKeys(std::vector<SortKeySpec> keys, std::vector<int> order)
{
    if (keys.empty()) {
        setSortKeys(std::move(keys));
        return;
    }
    m_sortKeys = std::move(keys);
    m_sortKey = m_sortKeys.front().column;
    m_sorted = true;
    // A precomputed order is taken only when it covers every row and there are at least two; this
    // matches applySort, which leaves m_order empty below two rows.
    const bool fits =
        order.size() == static_cast<std::size_t>(m_listing.rowCount()) && m_listing.rowCount() >= 2;
    resort(fits ? &order : nullptr);
}

std::vector<SortKeySpec> TableListModel::sortInForce() const
{
    if (!m_sortKeys.empty())
        return m_sortKeys;
    if (!m_sorted)
        return {};
    return {SortKeySpec{m_sortKey, false, false}};
}

void TableListModel::setConditions(std::vector<RowCondition> conditions)
{
    if (conditions == m_conditions)
        return;
    beginResetModel();
    m_conditions = std::move(conditions);
    applyFilter();
    endResetModel();
}

void TableListModel::sortByColumn(int column, std::vector<int> order)
{
    if (column == m_sortKey && m_sorted && m_sortKeys.empty())
        return;
    m_sortKeys.clear();
    m_sortKey = column;
    m_sorted = true;
    // Unlike the keyed variant, this also requires the column to exist, the same test applySort
    // makes for the header sort.
    const bool fits = order.size() == static_cast<std::size_t>(m_listing.rowCount()) &&
                      column >= 0 && column < m_listing.columnCount() && m_listing.rowCount() >= 2;
    resort(fits ? &order : nullptr);
}

int TableListModel::sourceRow(int displayRow) const
{
    if (displayRow < 0 || displayRow >= rowCount())
        return -1;
    if (filtering())
        return m_visible[static_cast<std::size_t>(displayRow)];
    // Without a filter and without a sort, the display row is the file row itself.
    return m_order.empty() ? displayRow : m_order[static_cast<std::size_t>(displayRow)];
}

QString TableListModel::cellText(int displayRow, int column) const
{
    const int row = sourceRow(displayRow);
    if (row < 0)
        return {};
    return m_listing.cell(row, column);
}

void TableListModel::applySort()
{
    m_order.clear();
    const int rows = m_listing.rowCount();
    // Chosen keys take precedence over the header key and switch. An out-of-range header key, or
    // fewer than two rows, leaves m_order empty, meaning file order.
    if (!m_sortKeys.empty()) {
        if (rows >= 2)
            m_order = SortRows(m_listing, m_sortKeys);
    } else if (m_sorted && m_sortKey >= 0 && m_sortKey < m_listing.columnCount() && rows >= 2) {
        m_order = SortAscending(m_listing, m_sortKey);
    }
    keepTailLast();
}

void TableListModel::keepTailLast()
{
    // File order has the tail at the end already; a sort moves it back there.
    if (m_tailFrom >= 0 && !m_order.empty())
        std::stable_partition(m_order.begin(), m_order.end(),
                              [this](int row) { return row < m_tailFrom; });
}

void TableListModel::resort(std::vector<int> *order)
{
    // Persistent indexes are carried over by file row: each one's file row is noted under the old
    // order, then the order and filter are recomputed, then each index moves to the display row
    // that now holds that file row.
    const QModelIndexList persistent = persistentIndexList();
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> sources;
    sources.reserve(static_cast<std::size_t>(persistent.size()));
    for (const QModelIndex &index : persistent)
        sources.push_back(sourceRow(index.row()));
    if (order) {
        m_order = std::move(*order);
        keepTailLast();
    } else {
        applySort();
    }
    applyFilter();
    if (!persistent.isEmpty()) {
        // displayOf stays -1 for file rows that are no longer listed, and index(-1, column) yields
        // an invalid index, so those persistent indexes are dropped.
        std::vector<int> displayOf(static_cast<std::size_t>(m_listing.rowCount()), -1);
        for (int d = 0; d < rowCount(); ++d)
            displayOf[static_cast<std::size_t>(sourceRow(d))] = d;
        QModelIndexList moved;
        moved.reserve(persistent.size());
        for (qsizetype i = 0; i < persistent.size(); ++i) {
            const int source = sources[static_cast<std::size_t>(i)];
            moved.append(source < 0 ? QModelIndex()
                                    : index(displayOf[static_cast<std::size_t>(source)],
                                            persistent[i].column()));
        }
        changePersistentIndexList(persistent, moved);
    }
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void TableListModel::setFilterText(const QString &text)
{
    if (text == m_filterText)
        return;
    beginResetModel();
    m_filterText = text;
    applyFilter();
    endResetModel();
}

void TableListModel::setFilterText(const QString &text, std::vector<char> match)
{
    if (text == m_filterText)
        return;
    beginResetModel();
    m_filterText = text;
    // Precomputed matches are used only for a non-empty text with one flag per row; otherwise
    // applyFilter works them out, or uses none when the text is empty.
    const bool fits = !text.isEmpty() && match.size() == std::size_t(m_listing.rowCount());
    applyFilter(fits ? &match : nullptr);
    endResetModel();
}

void TableListModel::setTailFrom(int row)
{
    if (row == m_tailFrom)
        return;
    m_tailFrom = row;
    resort();
}

void TableListModel::setRowMask(std::vector<char> mask)
{
    beginResetModel();
    m_rowMask = std::move(mask);
    applyFilter();
    endResetModel();
}

void TableListModel::setValueCondition(std::optional<ValueCondition> condition)
{
    beginResetModel();
    m_condition = std::move(condition);
    applyFilter();
    endResetModel();
}

void TableListModel::applyFilter(std::vector<char> *matches)
{
    m_visible.clear();
    if (!filtering())
        return;
    // An empty match vector means no text restriction, so each source below can only narrow the
    // rows. Example: text matching rows 0 and 2 and conditions met by rows 2 and 3 leave only row
    // 2.
    std::vector<char> match;
    if (matches)
        match = std::move(*matches);
    else if (!m_filterText.isEmpty())
        match = MatchingRows(m_listing, m_filterText);
    if (!m_conditions.empty()) {
        const std::vector<char> meets = RowsMeeting(m_listing, m_conditions);
        if (match.empty())
            match = meets;
        else
            for (std::size_t row = 0; row < match.size(); ++row)
                match[row] = char(match[row] && meets[row]);
    }
    const int rows = m_listing.rowCount();
    for (int d = 0; d < rows; ++d) {
        // Rows are visited in display order, so m_visible keeps the sort. Each row must pass the
        // mask (rows past its end fail), the value condition on stored bytes, and the combined
        // matches.
        const auto row = static_cast<std::size_t>(m_order.empty() ? d : m_order[std::size_t(d)]);
        const bool masked = !m_rowMask.empty() && (row >= m_rowMask.size() || !m_rowMask[row]);
        const bool held = !m_condition || m_listing.storedBytes(int(row), m_condition->column) ==
                                              m_condition->value;
        if (!masked && held && (match.empty() || match[row]))
            m_visible.push_back(static_cast<int>(row));
    }
}

} // namespace Engine
