#pragma once
// The list's sort order.
//
// The header's sort: the rows of a listing in ascending order of LowerCase of one column's
// text as shown (A-Z lowered only), compared by UTF-16 code unit, equal keys keeping file
// order. Linear in the number of rows for keys that differ within their first few
// characters after the prefix all keys share, n log n otherwise.
//
// The chosen sort: one or more keys, the first deciding and the later ones breaking ties,
// equal keys keeping file order. A key sorts by the text as shown (as the header does) or
// by value: judged on the value as read, numbers first, ordered by the number they denote
// (see numbervalue.h), then the other values in the header's text order, then empty cells.
// A descending key turns its order round, but by value empty cells stay last.
//
// Pure functions; throw std::bad_alloc when the keys do not fit in memory.

#include "engine/listing.h"

#include <vector>

namespace Engine {

struct SortKeySpec
{
    int column = 0; // counted from 0 (0 = "Name")
    bool descending = false;
    bool byValue = false;
    friend bool operator==(const SortKeySpec &, const SortKeySpec &) = default;
};

// File-order row indexes in display order. column must be a column of listing.
std::vector<int> SortAscending(const Listing &listing, int column);

// File-order row indexes in display order by keys; keys naming a column the listing lacks
// are left out (none left: file order). One ascending key on the shown text gives the same
// order as SortAscending.
std::vector<int> SortRows(const Listing &listing, const std::vector<SortKeySpec> &keys);

} // namespace Engine
