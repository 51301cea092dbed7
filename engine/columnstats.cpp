/*
 * Works out a column's statistics over a given list of rows. One pass counts empty, non-empty and
 * numeric cells, reads each number and adds it to an exact decimal sum, while a second pass counts
 * distinct values beside it. A number of at most 18 significant digits is held as a Small
 * (coefficient, exponent, sign) and ordered through a 128-bit key; a single longer number sends
 * every number through Decimal comparisons instead. The mean, min, max, median and sample
 * deviation are worked out only when some cell was numeric and none was out of range. A set cancel
 * flag makes either pass, and so the whole call, return nullopt.
 */
#include "engine/columnstats.h"

#include "engine/twothreads.h"
#include "engine/valuefrequencies.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <numeric>

namespace Engine {

namespace {

using Key = UInt128;

// Pow18 is 10^18, one past the largest 18-digit coefficient; keys of negative numbers subtract
// their digits from Pow18 - 1.
constexpr quint64 Pow18 = 1000000000000000000ull;
// This offset makes a leading-digit position non-negative, and the mask keeps the 21 bits that the
// position takes at bit 64 of a key.
constexpr qint64 KeyExponentOffset = qint64(1) << 20;
constexpr quint64 KeyExponentMask = (quint64(1) << 21) - 1;
// Zero sorts between class 0 (negative) and class 2 (positive); the class is held from bit 100 up.
constexpr int ZeroClass = 1;

constexpr quint64 pow10(int n)
{
    quint64 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

int digitCount(quint64 c)
{
    // The count stops at 20 before pow10(20) would overflow. For example, 999 passes 1, 10 and 100
    // but fails 1000, giving 3, and 0 gives 0.
    int n = 0;
    while (n < 20 && c >= pow10(n))
        ++n;
    return n;
}

UInt128 wide10(int n)
{
    UInt128 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// A number held as (negative ? -1 : 1) x c x 10^e with c < 10^18.
struct Small
{
    quint64 c = 0;
    qint32 e = 0;
    bool negative = false;
};

// A key per number whose order as an unsigned integer is the numbers' order: a class
// (negative, zero, positive), the leading digit's position, then the first 18 significant
// digits. Exact for numbers of at most 18 significant digits; for longer ones it orders
// them as their first 18 digits (so equal keys need a closer look).
Key keyOf(const Small &n)
{
    if (n.c == 0)
        return Key(ZeroClass) << 100;
    const int nd = digitCount(n.c);
    // The digits are left-justified to 18 places, so 15 x 10^-1 and 150 x 10^-2 both give
    // 150000000000000000, and equal numbers get equal keys.
    const quint64 digits = n.c * pow10(18 - nd);
    // For 1.5 (c 15, e -1) the position is -1 + 2 - 1 = 0 plus the offset; for 150 (c 15, e 1) it
    // is 2.
    const auto position = quint64(n.e + nd - 1 + KeyExponentOffset);
    if (!n.negative)
        return (Key(2) << 100) | (Key(position) << 64) | digits;
    // A negative key flips both its position and its digits, so a larger magnitude sorts lower,
    // and every negative key sorts below the zero class.
    return (Key(KeyExponentMask - position) << 64) | (Pow18 - 1 - digits);
}

Decimal decimalOfKey(Key key)
{
    const int kind = int(key >> 100);
    if (kind == ZeroClass)
        return {};
    auto position = quint64(key >> 64) & KeyExponentMask;
    auto digits = quint64(key);
    if (kind == 0) {
        position = KeyExponentMask - position;
        digits = Pow18 - 1 - digits;
    }
    // The 18 digits end at position - 17: the key of 1.5 gives 150000000000000000 x 10^-17, and
    // stripping 16 zeros leaves 15 x 10^-1. The zero class has already returned, so the
    // coefficient is not zero and the loop ends.
    Small n{digits, qint32(qint64(position) - KeyExponentOffset - 17), kind == 0};
    while (n.c % 10 == 0) {
        n.c /= 10;
        ++n.e;
    }
    Decimal d;
    d.negative = n.negative;
    d.digits = std::to_string(n.c);
    d.exponent = n.e;
    return d;
}

// Going through a key strips trailing zeros from the coefficient.
Decimal decimalOf(const Small &n)
{
    return decimalOfKey(keyOf(n));
}

enum class Read
{
    Small,
    Long,
    OutOfRange
};

// The number the numeric test found in text, as a Small when its significant digits are
// at most 18, else as a Decimal in longValue.
Read readNumber(QByteArrayView text, const NumberParts &parts, Small &n, Decimal &longValue)
{
    // The fast path reads decimal digits straight into a 64-bit coefficient. Other radixes, and
    // decimals with more than 18 significant digits, go to DecimalFromParts below.
    if (parts.radix == NumberParts::Radix::Decimal) {
        const char *p = text.data();
        quint64 c = 0;
        int nd = 0;
        qint64 fraction = 0;
        bool point = false;
        bool fits = true;
        for (qsizetype i = parts.digitsBegin; i < parts.digitsEnd; ++i) {
            const char ch = p[i];
            if (ch == '.') {
                point = true;
                continue;
            }
            if (ch == ',')
                continue;
            // Every digit after the point counts toward the fraction, leading zeros included:
            // "0.05" gives c 5 and fraction 2, so 5 x 10^-2. Commas are skipped.
            fraction += point;
            if (nd == 0 && ch == '0')
                continue;
            if (nd == 18) {
                fits = false;
                break;
            }
            c = c * 10 + unsigned(ch - '0');
            ++nd;
        }
        if (fits) {
            qint64 exponent = 0;
            for (qsizetype i = parts.exponentBegin; i < parts.exponentEnd; ++i)
                exponent = std::min<qint64>(exponent * 10 + (p[i] - '0'), 4 * DecimalRange);
            n = Small();
            if (c == 0)
                return Read::Small;
            qint64 e = (parts.exponentNegative ? -exponent : exponent) - fraction;
            // Trailing zeros of the coefficient can bring an exponent that is too small back into
            // range before the range test.
            if (e < -DecimalRange) {
                while (c % 10 == 0) {
                    c /= 10;
                    ++e;
                }
            }
            if (e < -DecimalRange || e + digitCount(c) - 1 > DecimalRange)
                return Read::OutOfRange;
            n.negative = parts.negative;
            n.c = c;
            n.e = qint32(e);
            return Read::Small;
        }
    }
    if (DecimalFromParts(text, parts, longValue) == DecimalRead::OutOfRange)
        return Read::OutOfRange;
    if (longValue.digits.size() > 18)
        return Read::Long;
    n.negative = longValue.negative;
    n.c = longValue.isZero() ? 0 : std::stoull(longValue.digits);
    n.e = qint32(longValue.exponent);
    return Read::Small;
}

// The numbers of a column, as read.
struct Numbers
{
    std::vector<Small> small;
    std::vector<Decimal> longValues;
    bool outOfRange = false;
};

std::optional<ColumnStats> countCells(const Listing &listing, int column, std::span<const int> rows,
                                      Numbers &numbers, DecimalSum &sum,
                                      const std::atomic<bool> *cancel)
{
    ColumnStats stats;
    stats.records = qint64(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The cancel flag is read every 65536 rows, starting with the first row.
        if (cancel && (i & 0xFFFF) == 0 && cancel->load(std::memory_order_relaxed))
            return std::nullopt;
        const QByteArrayView cell = listing.storedBytes(rows[i], column);
        if (cell.isEmpty()) {
            ++stats.empty;
            continue;
        }
        ++stats.values;
        const std::optional<NumberParts> parts = ReadNumeric(cell);
        if (!parts)
            continue;
        ++stats.numeric;
        Small n;
        Decimal longValue;
        switch (readNumber(cell, *parts, n, longValue)) {
        case Read::Small:
            numbers.small.push_back(n);
            sum.add(n.negative, n.c, n.e);
            break;
        case Read::Long:
            sum.add(longValue);
            numbers.longValues.push_back(std::move(longValue));
            break;
        // An out-of-range number still counts as numeric, but it is left out of both the sum and
        // the stored numbers, and it suppresses the figures.
        case Read::OutOfRange:
            numbers.outOfRange = true;
            break;
        }
    }
    return stats;
}

std::optional<qint64> countDistinct(const Listing &listing, int column, std::span<const int> rows,
                                    const std::atomic<bool> *cancel)
{
    const std::optional<std::vector<DistinctValue>> distinct =
        DistinctValues(listing, column, rows, true, cancel);
    if (!distinct)
        return std::nullopt;
    return qint64(distinct->size());
}

// The sample deviation of numbers held as Smalls only, when all of them and their sum fit 128-bit
// integers at a common scale; nullopt otherwise.
std::optional<Decimal> smallDeviation(const std::vector<Small> &numbers)
{
    // scale is the most fraction digits of any non-zero number and lead is the most digits before
    // the point; zeros are skipped because their exponent says nothing.
    qint64 scale = 0;
    qint64 lead = 0; // digits before the point at most
    for (const Small &n : numbers) {
        if (n.c == 0)
            continue;
        scale = std::max<qint64>(scale, -n.e);
        lead = std::max<qint64>(lead, n.e + digitCount(n.c));
    }
    // Each number below 10^27 at the scale, n below 2^31: n x number and the sum stay
    // below 2^127.
    if (lead + scale > 27 || numbers.size() > std::size_t(INT_MAX))
        return std::nullopt;
    auto scaled = [scale](const Small &n) {
        const Int128 v = Int128(n.c) * Int128(wide10(int(n.e + scale)));
        return n.negative ? -v : v;
    };
    Int128 total = 0;
    for (const Small &n : numbers)
        total += scaled(n);
    const auto count = Int128(numbers.size());
    long double squares = 0;
    for (const Small &n : numbers) {
        // Each difference is count x (x - mean), worked out exactly in integers; converting it to
        // long double is the only rounding.
        const auto d = static_cast<long double>(count * scaled(n) - total);
        squares += d * d;
    }
    const auto c = static_cast<long double>(numbers.size());
    // Dividing by count squared undoes that factor. For 1.5 and 2.5 at scale 1: 15 and 25, total
    // 40, differences -10 and 10, squares 200, 200 / (4 x 1) = 50, root about 7.07, so about 0.707
    // at 10^-1.
    const long double deviation = std::sqrt(squares / (c * c * (c - 1)));
    return FromFloating(deviation, -scale, StatsSignificantDigits);
}

// The same for any numbers (each x - mean worked out as n x x - sum, exactly).
Decimal anyDeviation(const std::vector<Decimal> &numbers, const Decimal &sum)
{
    const auto count = quint32(numbers.size());
    std::vector<Approximation> deviations;
    deviations.reserve(numbers.size());
    qint64 top = std::numeric_limits<qint64>::min();
    for (const Decimal &x : numbers) {
        const Approximation a = Approximate(Difference(Times(x, count), sum));
        // Zero differences add nothing to the squares and are dropped, though the divisor still
        // counts them.
        if (a.mantissa == 0)
            continue;
        deviations.push_back(a);
        top = std::max(top, a.exponent);
    }
    if (deviations.empty())
        return {};
    long double squares = 0;
    for (const Approximation &a : deviations) {
        // Every value is scaled to the largest exponent, which keeps the squares within long
        // double range; the result is then in units of 10^top.
        const long double v =
            a.mantissa * std::pow(10.0L, static_cast<long double>(a.exponent - top));
        squares += v * v;
    }
    const auto c = static_cast<long double>(numbers.size());
    const long double deviation = std::sqrt(squares / (c * c * (c - 1)));
    return FromFloating(deviation, top, StatsSignificantDigits);
}

NumericFigures figuresOf(Numbers &numbers, const Decimal &sum)
{
    NumericFigures figures;
    figures.sum = sum;
    // figuresOf() is only called when a number was stored, so n is at least 1 and the key vector
    // is never empty.
    const std::size_t n = numbers.small.size() + numbers.longValues.size();
    // The mean keeps three digits more than the sum has, so that a mean that ends soon
    // (such as one half of a sum of many digits) comes out exact.
    figures.mean =
        Quotient(sum, quint64(n), std::max(StatsSignificantDigits, int(sum.digits.size()) + 3));
    if (numbers.longValues.empty()) {
        std::vector<Key> keys(numbers.small.size());
        for (std::size_t i = 0; i < keys.size(); ++i)
            keys[i] = keyOf(numbers.small[i]);
        const auto [low, high] = std::minmax_element(keys.begin(), keys.end());
        figures.min = decimalOfKey(*low);
        figures.max = decimalOfKey(*high);
        // After nth_element, the key at n / 2 is the upper middle and no key before it is greater.
        const auto middle = keys.begin() + std::ptrdiff_t(n / 2);
        std::nth_element(keys.begin(), middle, keys.end());
        figures.median = decimalOfKey(*middle);
        // For an even n, the lower middle is the largest key before middle: with 4 keys, middle is
        // the third smallest and the largest of the first two is the second smallest.
        if (n % 2 == 0) {
            const Decimal below = decimalOfKey(*std::max_element(keys.begin(), middle));
            figures.median = Half(Sum(below, figures.median));
        }
        if (n >= 2) {
            // The exact integer way is tried first; too many digits or too many numbers fall back
            // to Decimals, and a deviation needs at least two numbers since it divides by n - 1.
            figures.stdev = smallDeviation(numbers.small);
            if (!figures.stdev) {
                std::vector<Decimal> all;
                all.reserve(n);
                for (const Small &s : numbers.small)
                    all.push_back(decimalOf(s));
                figures.stdev = anyDeviation(all, sum);
            }
        }
        return figures;
    }
    // Some numbers have more than 18 significant digits: all are compared as decimals.
    std::vector<Decimal> all = std::move(numbers.longValues);
    all.reserve(n);
    for (const Small &s : numbers.small)
        all.push_back(decimalOf(s));
    std::sort(all.begin(), all.end(),
              [](const Decimal &a, const Decimal &b) { return Compare(a, b) < 0; });
    figures.min = all.front();
    figures.max = all.back();
    figures.median = n % 2 == 1 ? all[n / 2] : Half(Sum(all[n / 2 - 1], all[n / 2]));
    if (n >= 2)
        figures.stdev = anyDeviation(all, sum);
    return figures;
}

} // namespace

std::optional<ColumnStats> ComputeColumnStats(const Listing &listing, int column,
                                              std::span<const int> rows,
                                              const std::atomic<bool> *cancel)
{
    Numbers numbers;
    DecimalSum sum;
    std::optional<ColumnStats> stats;
    std::optional<qint64> distinct;
    // The distinct values are counted beside the numbers.
    RunOnTwoThreads([&] { stats = countCells(listing, column, rows, numbers, sum, cancel); },
                    [&] { distinct = countDistinct(listing, column, rows, cancel); });
    if (!stats || !distinct)
        return std::nullopt;
    stats->distinct = *distinct;
    stats->outOfRange = numbers.outOfRange;
    // Without a numeric cell, or with an out-of-range one, only the counts are filled in.
    if (stats->numeric > 0 && !numbers.outOfRange)
        stats->figures = figuresOf(numbers, sum.value());
    return stats;
}

ColumnStats ComputeColumnStats(const Listing &listing, int column)
{
    std::vector<int> rows(std::size_t(listing.rowCount()));
    std::iota(rows.begin(), rows.end(), 0);
    // This call covers every row from 0 to rowCount() - 1 and passes no cancel flag, so the result
    // is dereferenced directly.
    return *ComputeColumnStats(listing, column, rows);
}

} // namespace Engine
