#include "engine/sortorder.h"

#include "engine/numbervalue.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

namespace Engine {

namespace {

// A row's sort key. The lowered code units of its key cell that follow the prefix all keys
// share are packed into head, most significant first: 8 of them as bytes when every key
// fits in 8 bits, else 4 as 16-bit units, zeros after the end. Keys whose heads tie and
// that are longer than what head holds are told apart from their cells.
struct SortKey
{
    quint64 head;
    quint32 length;
    int row;
};
static_assert(sizeof(SortKey) == 16);

char16_t lowered(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
}

// The shown texts of one column's cells, one at a time: as their bytes when the column is
// ASCII (bytes are then UTF-16 units), else as UTF-16 units.
template <typename Unit>
class KeyCells
{
public:
    KeyCells(const Listing &listing, int column, bool asRead = false)
        : m_listing(listing), m_column(column), m_asRead(asRead)
    {
    }
    // Valid until the next call.
    std::basic_string_view<Unit> operator()(int row)
    {
        const QByteArrayView bytes = m_asRead ? m_listing.storedBytes(row, m_column)
                                              : m_listing.shownBytes(row, m_column, m_scratch);
        if constexpr (sizeof(Unit) == 1) {
            return {reinterpret_cast<const Unit *>(bytes.data()), std::size_t(bytes.size())};
        } else {
            m_units.clear();
            CellText::AppendUtf16(bytes, m_units);
            return m_units;
        }
    }

private:
    const Listing &m_listing;
    const int m_column;
    const bool m_asRead;
    std::string m_scratch;
    std::u16string m_units;
};

// The lowered texts a and b compared by code unit from index from on; the code units
// before from are equal.
template <typename Unit>
bool loweredLess(std::basic_string_view<Unit> a, std::basic_string_view<Unit> b, std::size_t from)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = from; i < n; ++i) {
        const char16_t x = lowered(a[i]);
        const char16_t y = lowered(b[i]);
        if (x != y)
            return x < y;
    }
    return a.size() < b.size();
}

// Stable least-significant-digit radix sort of keys by head, one pass per byte that is
// not the same in every key. scratch has keys' size.
void radixSort(std::vector<SortKey> &keys, std::vector<SortKey> &scratch)
{
    quint64 any = 0;
    quint64 all = ~quint64(0);
    for (const SortKey &key : keys) {
        any |= key.head;
        all &= key.head;
    }
    const quint64 varying = any ^ all;
    for (int shift = 0; shift < 64; shift += 8) {
        if (((varying >> shift) & 0xFF) == 0)
            continue;
        std::array<std::size_t, 256> start{};
        for (const SortKey &key : keys)
            ++start[(key.head >> shift) & 0xFF];
        std::size_t sum = 0;
        for (std::size_t &count : start) {
            const std::size_t n = count;
            count = sum;
            sum += n;
        }
        for (const SortKey &key : keys)
            scratch[start[(key.head >> shift) & 0xFF]++] = key;
        keys.swap(scratch);
    }
}

// Sorts order (the rows in file order) by the column's keys, read as units of type Unit.
template <typename Unit>
void sortRows(const Listing &listing, int column, bool asRead, std::vector<int> &order)
{
    const int rows = listing.rowCount();
    // The prefix shared by all keys decides nothing; whether all keys fit in 8 bits
    // decides how many code units head holds.
    KeyCells<Unit> cells(listing, column, asRead);
    const std::basic_string<Unit> first(cells(0));
    std::size_t shared = first.size();
    char16_t high = 0;
    for (int row = 0; row < rows; ++row) {
        const std::basic_string_view<Unit> text = cells(row);
        const std::size_t n = text.size();
        for (std::size_t i = 0; i < n; ++i)
            high |= text[i];
        std::size_t i = 0;
        const std::size_t limit = std::min(shared, n);
        while (i < limit && lowered(text[i]) == lowered(first[i]))
            ++i;
        shared = i;
    }
    const bool narrow = high < 0x100;
    const std::size_t inHead = shared + (narrow ? 8 : 4);

    std::vector<SortKey> keys(static_cast<std::size_t>(rows));
    for (int row = 0; row < rows; ++row) {
        const std::basic_string_view<Unit> text = cells(row);
        const std::size_t n = std::min(text.size(), inHead);
        quint64 head = 0;
        if (narrow) {
            for (std::size_t i = shared; i < n; ++i)
                head |= quint64(lowered(text[i])) << (56 - 8 * (i - shared));
        } else {
            for (std::size_t i = shared; i < n; ++i)
                head |= quint64(lowered(text[i])) << (48 - 16 * (i - shared));
        }
        keys[static_cast<std::size_t>(row)] = SortKey{head, static_cast<quint32>(text.size()), row};
    }
    {
        std::vector<SortKey> scratch(keys.size());
        radixSort(keys, scratch);
    }

    // Runs of equal heads are in file order; those whose keys are not all the same length
    // within what head holds still need their whole keys compared.
    KeyCells<Unit> other(listing, column, asRead);
    const auto less = [&cells, &other, inHead](const SortKey &a, const SortKey &b) {
        if (a.length <= inHead && b.length <= inHead)
            return a.length < b.length; // the whole keys were compared
        return loweredLess<Unit>(cells(a.row), other(b.row), inHead);
    };
    for (std::size_t begin = 0; begin < keys.size();) {
        std::size_t end = begin + 1;
        bool same = keys[begin].length <= inHead;
        while (end < keys.size() && keys[end].head == keys[begin].head) {
            same = same && keys[end].length == keys[begin].length;
            ++end;
        }
        if (!same && end - begin > 1)
            std::stable_sort(keys.begin() + std::ptrdiff_t(begin),
                             keys.begin() + std::ptrdiff_t(end), less);
        begin = end;
    }
    for (std::size_t i = 0; i < keys.size(); ++i)
        order[i] = keys[i].row;
}

// File-order rows in ascending text order of the column's cells, shown or as read.
std::vector<int> ascendingText(const Listing &listing, int column, bool asRead)
{
    const int rows = listing.rowCount();
    std::vector<int> order(static_cast<std::size_t>(std::max(rows, 0)));
    for (int row = 0; row < rows; ++row)
        order[static_cast<std::size_t>(row)] = row;
    if (rows < 2)
        return order;
    if (listing.hasNonAscii(column))
        sortRows<char16_t>(listing, column, asRead, order);
    else
        sortRows<unsigned char>(listing, column, asRead, order);
    return order;
}

// Whether two cells' texts are the same once lowered as the text order lowers them.
template <typename Unit>
bool loweredEqual(std::basic_string_view<Unit> a, std::basic_string_view<Unit> b)
{
    return a.size() == b.size() && !loweredLess<Unit>(a, b, 0) && !loweredLess<Unit>(b, a, 0);
}

// Rank per file-order row: rows in the order given, rows whose texts are equal (lowered)
// sharing a rank. ranks has one entry per row of the listing.
template <typename Unit>
void textRanks(const Listing &listing, int column, bool asRead, const std::vector<int> &order,
               std::vector<quint32> &ranks)
{
    KeyCells<Unit> previous(listing, column, asRead);
    KeyCells<Unit> current(listing, column, asRead);
    quint32 rank = 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (i > 0 && !loweredEqual<Unit>(previous(order[i - 1]), current(order[i])))
            ++rank;
        ranks[static_cast<std::size_t>(order[i])] = rank;
    }
}

std::vector<quint32> textRanks(const Listing &listing, int column, bool asRead)
{
    const std::vector<int> order = ascendingText(listing, column, asRead);
    std::vector<quint32> ranks(order.size());
    if (listing.hasNonAscii(column))
        textRanks<char16_t>(listing, column, asRead, order, ranks);
    else
        textRanks<unsigned char>(listing, column, asRead, order, ranks);
    return ranks;
}

// A double's bits turned so that unsigned order is the double's order.
quint64 orderedBits(double value)
{
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return (bits & (quint64(1) << 63)) ? ~bits : bits | (quint64(1) << 63);
}

// The nearest double to a number (correctly rounded, so that the doubles of two numbers
// are never in the opposite order of the numbers).
double nearestDouble(const DecimalNumber &number)
{
    if (number.isZero())
        return 0.0;
    std::string text;
    text.reserve(number.digits.size() + 24);
    if (number.negative)
        text.push_back('-');
    text += "0.";
    text += number.digits;
    text.push_back('e');
    text += std::to_string(number.exponent);
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc::result_out_of_range) {
        // from_chars leaves value alone then: too large gives infinity, too small zero.
        value = number.exponent > 0 ? HUGE_VAL : 0.0;
        if (number.negative)
            value = -value;
    }
    (void)end;
    return value;
}

// The usual table number, [-]digits[.digits] with at most 15 digits and nothing else, as
// a double: the digits as a whole number divided by a power of ten, both exact, so the one
// rounding makes it the nearest double (and distinct numbers distinct doubles). Such a text
// always passes the numeric test. Anything else: nothing (read it exactly instead).
std::optional<double> PlainDouble(QByteArrayView cell)
{
    static constexpr double Powers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    qsizetype i = 0;
    const qsizetype n = cell.size();
    const bool negative = n > 0 && cell[0] == '-';
    if (negative)
        ++i;
    quint64 mantissa = 0;
    int digits = 0;
    int decimals = -1; // digits after the point; -1 before it
    for (; i < n; ++i) {
        const char c = cell[i];
        if (c >= '0' && c <= '9') {
            if (++digits > 15)
                return std::nullopt;
            mantissa = mantissa * 10 + quint64(c - '0');
            if (decimals >= 0)
                ++decimals;
        } else if (c == '.' && decimals < 0) {
            decimals = 0;
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0)
        return std::nullopt;
    const double value = double(mantissa) / Powers[std::max(decimals, 0)];
    return negative && mantissa != 0 ? -value : value; // "-0" is 0
}

// Rank per file-order row for a by-value key, ascending: numbers first by the number they
// denote, then the other texts as read in the text order, then empty cells. Returns the
// rank of the empty cells (higher than every other).
quint32 valueRanks(const Listing &listing, int column, std::vector<quint32> &ranks)
{
    const int rows = listing.rowCount();
    ranks.assign(static_cast<std::size_t>(rows), 0);
    std::vector<SortKey> numbers;
    std::vector<char> kind(static_cast<std::size_t>(rows), 1); // 0 number, 1 text, 2 empty
    for (int row = 0; row < rows; ++row) {
        const QByteArrayView cell = listing.storedBytes(row, column);
        if (cell.isEmpty()) {
            kind[std::size_t(row)] = 2;
            continue;
        }
        if (const std::optional<double> plain = PlainDouble(cell)) {
            kind[std::size_t(row)] = 0;
            numbers.push_back(SortKey{orderedBits(*plain), 1, row});
        } else if (const std::optional<DecimalNumber> number = ReadNumber(cell)) {
            kind[std::size_t(row)] = 0;
            numbers.push_back(SortKey{orderedBits(nearestDouble(*number)), 0, row});
        }
    }
    {
        std::vector<SortKey> scratch(numbers.size());
        radixSort(numbers, scratch);
    }
    // Numbers whose doubles tie may still differ: those runs are ordered exactly.
    quint32 rank = 0;
    for (std::size_t begin = 0; begin < numbers.size();) {
        std::size_t end = begin + 1;
        while (end < numbers.size() && numbers[end].head == numbers[begin].head)
            ++end;
        // Plain numbers of up to 15 digits have doubles of their own: equal doubles of
        // those are equal numbers.
        bool allPlain = true;
        for (std::size_t i = begin; i < end && allPlain; ++i)
            allPlain = numbers[i].length == 1;
        if (end - begin == 1 || allPlain) {
            for (std::size_t i = begin; i < end; ++i)
                ranks[std::size_t(numbers[i].row)] = rank;
            ++rank;
        } else {
            std::vector<std::pair<DecimalNumber, int>> run;
            for (std::size_t i = begin; i < end; ++i)
                run.emplace_back(*ReadNumber(listing.storedBytes(numbers[i].row, column)),
                                 numbers[i].row);
            std::stable_sort(run.begin(), run.end(), [](const auto &a, const auto &b) {
                return CompareNumbers(a.first, b.first) < 0;
            });
            for (std::size_t i = 0; i < run.size(); ++i) {
                if (i > 0 && CompareNumbers(run[i - 1].first, run[i].first) != 0)
                    ++rank;
                ranks[std::size_t(run[i].second)] = rank;
            }
            ++rank;
        }
        begin = end;
    }
    const quint32 textBase = rank;
    quint32 top = textBase;
    if (std::find(kind.begin(), kind.end(), 1) != kind.end()) {
        const std::vector<quint32> texts = textRanks(listing, column, true);
        for (int row = 0; row < rows; ++row) {
            if (kind[std::size_t(row)] == 1) {
                ranks[std::size_t(row)] = textBase + texts[std::size_t(row)];
                top = std::max(top, ranks[std::size_t(row)] + 1);
            }
        }
    }
    for (int row = 0; row < rows; ++row) {
        if (kind[std::size_t(row)] == 2)
            ranks[std::size_t(row)] = top;
    }
    return top;
}

} // namespace

std::vector<int> SortAscending(const Listing &listing, int column)
{
    return ascendingText(listing, column, false);
}

std::vector<int> SortRows(const Listing &listing, const std::vector<SortKeySpec> &keys)
{
    const int rows = listing.rowCount();
    std::vector<int> order(static_cast<std::size_t>(std::max(rows, 0)));
    for (int row = 0; row < rows; ++row)
        order[static_cast<std::size_t>(row)] = row;
    std::vector<SortKeySpec> used;
    for (const SortKeySpec &key : keys) {
        if (key.column >= 0 && key.column < listing.columnCount())
            used.push_back(key);
    }
    if (rows < 2 || used.empty())
        return order;
    // The usual case, one ascending key on the shown text, is the header's sort.
    if (used.size() == 1 && !used[0].descending && !used[0].byValue)
        return SortAscending(listing, used[0].column);

    // One stable pass per key, the last key first, so that the first key decides and
    // equal keys keep the order the later ones (and, last, the file) gave.
    std::vector<SortKey> sorted(order.size());
    std::vector<SortKey> scratch(order.size());
    for (auto key = used.rbegin(); key != used.rend(); ++key) {
        std::vector<quint32> ranks;
        quint32 last = 0;
        if (key->byValue) {
            last = valueRanks(listing, key->column, ranks);
        } else {
            ranks = textRanks(listing, key->column, false);
            last = 1 + *std::max_element(ranks.begin(), ranks.end());
        }
        for (std::size_t i = 0; i < order.size(); ++i) {
            quint32 rank = ranks[std::size_t(order[i])];
            // Descending turns the order round, but empty cells of a by-value key stay last.
            if (key->descending && !(key->byValue && rank == last))
                rank = last - 1 - rank;
            sorted[i] = SortKey{rank, 0, order[i]};
        }
        radixSort(sorted, scratch);
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = sorted[i].row;
    }
    return order;
}

} // namespace Engine
