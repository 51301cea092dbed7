#pragma once
// Value frequencies of a listing's column: its distinct values as read (the stored cell,
// before the formatting pass shows it), each with how many of the rows looked at hold it,
// most frequent first, equal counts in the order the values first occur among the rows.
// The empty value is one of the values.
//
// ValueCounter is the hash table behind it (and behind the statistics' distinct count):
// views of the texts it is given, which must outlive it.
//
// Nothing here throws apart from std::bad_alloc.

#include "engine/listing.h"

#include <QByteArrayView>
#include <atomic>
#include <span>
#include <string>
#include <vector>

namespace Engine {

class ValueCounter
{
public:
    struct Entry
    {
        QByteArrayView value;
        int firstRow = 0; // the row given with the value's first add()
        qint64 count = 0;
    };

    // Counts one occurrence of value (which must stay valid while the counter lives).
    void add(QByteArrayView value, int row) { add(value, HashOf(value), row); }
    // The same with value's hash already worked out (HashOf), for callers that prefetch().
    void add(QByteArrayView value, quint64 hash, int row);
    // Hints that a value of this hash is added soon.
    void prefetch(quint64 hash) const
    {
        if (!m_slots.empty())
            __builtin_prefetch(m_slots.data() + (hash & (m_slots.size() - 1)));
    }
    // The distinct values in the order they were first added.
    const std::vector<Entry> &entries() const { return m_entries; }
    std::vector<Entry> takeEntries() { return std::move(m_entries); }
    void reserve(std::size_t values);

    static quint64 HashOf(QByteArrayView value);

private:
    void grow(std::size_t slotCount);
    // Per slot: 0 when free, else (high half of the hash << 32) | (entry index + 1).
    std::vector<quint64> m_slots;
    std::vector<Entry> m_entries;
};

struct ValueFrequency
{
    int row = 0; // the first row (in the order looked at) holding the value
    qint64 count = 0;
};

struct ValueFrequencies
{
    qint64 rows = 0; // the rows looked at
    std::vector<ValueFrequency> values;
};

// The values of column over rows (file-order indices, in list order). When cancel is
// given and becomes true (another thread may set it), it stops soon and returns nothing.
ValueFrequencies CountValues(const Listing &listing, int column, std::span<const int> rows,
                             const std::atomic<bool> *cancel = nullptr);
// Over every row of the listing, in file order.
ValueFrequencies CountValues(const Listing &listing, int column);

// count as a percentage of rows with one decimal, rounded half away from zero ("66.7",
// "100.0"); "0.0" when rows is 0.
std::string ShareText(qint64 count, qint64 rows);
// The same in tenths of a percent (667 for 66.7).
qint64 ShareTenths(qint64 count, qint64 rows);

} // namespace Engine
