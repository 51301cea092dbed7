#pragma once
// Statistics of one column of a listing over a set of its rows: how many cells are
// non-empty, empty, numeric and distinct, and for the numeric ones the minimum, maximum,
// sum, mean, median and sample standard deviation by value.
//
// A cell counts by its value as read (Listing::storedBytes: without the formatting pass's
// blanks and added decimals). It is numeric exactly when the listing's own number test
// (IsNumeric, which right-aligns a column) accepts it, and it counts as the number that
// test reads ("1,250,000" is 1250000, "(5)" is -5, "&H1F" is 31). Distinct values are
// compared as text ("1" and "1.0" are two).
//
// Sum, minimum, maximum and median are exact; the mean is the exact sum divided by the
// count, rounded to 15 significant digits or three more than the sum has, whichever is
// more; the deviation is sqrt(sum((x - mean)^2) / (n - 1)) with every x - mean exact,
// rounded to 15 significant digits. A column with a numeric value outside the range the
// exact numbers hold (exactdecimal.h) gets no numeric figures: outOfRange tells so.
//
// Pure functions; nothing throws apart from std::bad_alloc.

#include "engine/exactdecimal.h"
#include "engine/listing.h"

#include <atomic>
#include <optional>
#include <span>

namespace Engine {

struct NumericFigures
{
    Decimal min;
    Decimal max;
    Decimal sum;
    Decimal mean;
    Decimal median;
    std::optional<Decimal> stdev; // with two or more numbers
};

struct ColumnStats
{
    qint64 records = 0;  // rows looked at
    qint64 values = 0;   // non-empty cells
    qint64 empty = 0;    // empty cells
    qint64 numeric = 0;  // numeric cells
    qint64 distinct = 0; // different non-empty values
    bool outOfRange = false;
    std::optional<NumericFigures> figures; // with a numeric value and none out of range
};

// Significant digits of the mean and the deviation.
inline constexpr int StatsSignificantDigits = 15;

// The statistics of column over rows (file-order indices, each at most once). When cancel
// is given and becomes true (another thread may set it), it stops soon and returns
// nullopt.
std::optional<ColumnStats> ComputeColumnStats(const Listing &listing, int column,
                                              std::span<const int> rows,
                                              const std::atomic<bool> *cancel = nullptr);
// Over every row of the listing.
ColumnStats ComputeColumnStats(const Listing &listing, int column);

} // namespace Engine
