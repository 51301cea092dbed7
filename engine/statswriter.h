#pragma once
// Writing column statistics and value frequencies as text, the way tbldump prints them.
//
// Statistics: one line per column of the listing, in column order, "Name" first, fields
// separated by tabs after a title line: column, values, empty, numeric, distinct, min,
// max, sum, mean, median, stdev (the last six empty for a column without numbers, stdev
// also with fewer than two). JSON: an array of objects with those keys; counts as
// numbers, min, max, sum and median as strings, mean and stdev as numbers, null where
// the text leaves a field empty.
//
// Frequencies: a title line "value", "count", "share", then one line per distinct value of
// the column, most frequent first; the empty value is written "(none)", a share is the
// percentage of the rows with one decimal. JSON: an array of objects with those keys
// (the value as it is, "" for the empty one; count and share as numbers).
//
// Texts are escaped as in lists (see tablewriter.h). Nothing throws apart from
// std::bad_alloc; a failing output is reported by the Utf8Output.

#include "engine/listing.h"
#include "engine/tablewriter.h"

#include <span>

namespace Engine {

// The statistics of every column over rows (file-order indices).
void WriteColumnStats(const Listing &listing, std::span<const int> rows, OutputFormat format,
                      Utf8Output &out);
// The value frequencies of column over rows (file-order indices in list order).
void WriteValueFrequencies(const Listing &listing, int column, std::span<const int> rows,
                           OutputFormat format, Utf8Output &out);

} // namespace Engine
