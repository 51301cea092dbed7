#pragma once
// Value frequencies of a listing's column: its distinct values as read (the stored cell,
// before the formatting pass shows it), each with how many of the rows looked at hold it,
// most frequent first, equal counts in the order the values first occur among the rows.
// The empty value is one of the values.
//
// DistinctValues is the counting behind it (and behind the statistics' distinct count):
// values are hashed, spread over partitions by their hash, and each partition is counted
// in a table small enough for the cache.
//
// Nothing here throws apart from std::bad_alloc.

#include "engine/listing.h"

#include <QByteArrayView>
#include <atomic>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Engine {

// One distinct value of a column over rows: the position (in rows) of its first
// occurrence and how many of the rows hold it.
struct DistinctValue
{
    qint32 first = 0;
    qint32 count = 0;
};

// The distinct values of column over rows (file-order indices), in no particular order;
// without the empty value when skipEmpty is set. nullopt when cancel becomes true.
std::optional<std::vector<DistinctValue>> DistinctValues(const Listing &listing, int column,
                                                         std::span<const int> rows, bool skipEmpty,
                                                         const std::atomic<bool> *cancel = nullptr);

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
