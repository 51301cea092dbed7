// Exact decimals, column statistics and value frequencies: the numbers a numeric text
// holds, exact sums and medians, the mean and deviation, frequencies and their shares.

#include "engine/columnstats.h"
#include "engine/exactdecimal.h"
#include "engine/valuefrequencies.h"

#include <QByteArray>
#include <gtest/gtest.h>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

using namespace Engine;

namespace {

// Parses one text for the tests below. A read that is not Ok records a failure naming the text but
// does not stop the test: whatever value ReadDecimal left is still returned, so later expectations
// report their own mismatch.
Decimal read(const char *text)
{
    Decimal value;
    EXPECT_EQ(ReadDecimal(QByteArrayView(text), value), DecimalRead::Ok) << text;
    return value;
}

// Round-trips a text through ReadDecimal and PlainText, so each expectation is the canonical plain
// form: no exponent, no grouping, no trailing fractional zeros, and zero without a sign.
std::string plain(const char *text)
{
    return PlainText(read(text));
}

// The cases cover dots at either end, grouping commas in any place, an exponent with many leading
// zeros, a sign after the digits, parentheses and a dollar sign for negatives, blanks around the
// number, and &H and &O prefixes. The twenty-digit &H value gives 2^80 - 1, which is more than 64
// bits can hold.
TEST(ExactDecimal, ReadsWhatTheNumericTestAcceptsAndWritesItPlain)
{
    const std::pair<const char *, const char *> cases[] = {
        {"0.1", "0.1"},
        {".5", "0.5"},
        {"-.5", "-0.5"},
        {"5.", "5"},
        {"1.2300", "1.23"},
        {"000.000", "0"},
        {"-0", "0"},
        {"-0.0e5", "0"},
        {"0e999999", "0"},
        {"1,250,000", "1250000"},
        {"1,2,3", "123"},
        {"2.5E+3", "2500"},
        {"1e-3", "0.001"},
        {"-1.5e1", "-15"},
        {"1e00000000000000000000003", "1000"},
        {"12-", "-12"},
        {"12+", "12"},
        {"(5)", "-5"},
        {"($5.25)", "-5.25"},
        {"-$5", "-5"},
        {"$-5", "-5"},
        {"$1,200.50", "1200.5"},
        {"  42  ", "42"},
        {"- 5", "-5"},
        {"&H1F", "31"},
        {"&hff", "255"},
        {"&O17", "15"},
        {"&HFFFFFFFFFFFFFFFFFFFF", "1208925819614629174706175"},
        {"123456789012345678901234567890", "123456789012345678901234567890"},
        {"0.000000000000000000000000000001", "0.000000000000000000000000000001"},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(plain(text), expected) << text;
}

TEST(ExactDecimal, RefusesNonNumbersAndNumbersBeyondTheRange)
{
    Decimal value;
    EXPECT_EQ(ReadDecimal("none", value), DecimalRead::NotNumeric);
    EXPECT_EQ(ReadDecimal("", value), DecimalRead::NotNumeric);
    EXPECT_EQ(ReadDecimal("1.2.3", value), DecimalRead::NotNumeric);
    // These cases place the accepted range between the 1e-1000 and 9e1000 of the next lines:
    // 1e1001 and 1e-1001 are refused, and so is an exponent too long for any machine integer,
    // whatever the sign of the mantissa.
    for (const char *huge :
         {"1e999999", "1e-999999", "-5e99999999999999999999", "1e1001", "1e-1001"})
        EXPECT_EQ(ReadDecimal(QByteArrayView(huge), value), DecimalRead::OutOfRange) << huge;
    // The edges of the range are held.
    EXPECT_EQ(ReadDecimal("9e1000", value), DecimalRead::Ok);
    EXPECT_EQ(ReadDecimal("1e-1000", value), DecimalRead::Ok);
    EXPECT_EQ(ReadDecimal("1.0e-999", value), DecimalRead::Ok); // trailing zeros do not count
}

TEST(ExactDecimal, ArithmeticIsExact)
{
    EXPECT_EQ(PlainText(Sum(read("0.1"), read("0.2"))), "0.3");
    EXPECT_EQ(PlainText(Sum(read("-0.5"), read("0.5"))), "0");
    // A zero result carries no negative flag, so it prints and compares like a plain 0.
    EXPECT_FALSE(Sum(read("-0.5"), read("0.5")).negative);
    EXPECT_EQ(PlainText(Sum(read("-1"), read("0.25"))), "-0.75");
    // The exact difference needs 21 significant digits, more than a double holds.
    EXPECT_EQ(PlainText(Difference(read("1e20"), read("0.1"))), "99999999999999999999.9");
    EXPECT_EQ(PlainText(Half(read("-3"))), "-1.5");
    // The multiplier is unsigned: 999.9 * 4,000,000,000 = 3,999,600,000,000.
    EXPECT_EQ(PlainText(Times(read("999.9"), 4000000000u)), "3999600000000");

    // 100000 additions of 0.1 give exactly 10000. The two large terms then cancel to -0.12345,
    // which leaves 9999.87655.
    DecimalSum sum;
    for (int i = 0; i < 100000; ++i)
        sum.add(read("0.1"));
    sum.add(read("-12345678901234567890.12345"));
    sum.add(read("12345678901234567890"));
    EXPECT_EQ(PlainText(sum.value()), "9999.87655");

    // The sum spans the whole range, from 10^1000 down to 10^-1000. Its magnitude holds 1001
    // integer digits and 1000 fractional ones, which is a 9, then 1999 zeros, then a 1 in digits,
    // with no rounding.
    DecimalSum negative;
    negative.add(read("-1e-1000"));
    negative.add(read("-9e1000"));
    const Decimal total = negative.value();
    EXPECT_TRUE(total.negative);
    EXPECT_EQ(total.digits, "9" + std::string(1999, '0') + "1");
}

TEST(ExactDecimal, ComparesByValue)
{
    const char *ascending[] = {"-1e20", "-100", "-99.5",  "-0.001", "0",  "1e-20",
                               "0.1",   "1",    "1.0001", "9",      "10", "123456789012345678901"};
    // Each neighbouring pair is checked in both directions, so Compare is shown to give opposite
    // signs when the operands are swapped.
    for (std::size_t i = 0; i + 1 < std::size(ascending); ++i) {
        EXPECT_LT(Compare(read(ascending[i]), read(ascending[i + 1])), 0) << ascending[i];
        EXPECT_GT(Compare(read(ascending[i + 1]), read(ascending[i])), 0) << ascending[i];
    }
    EXPECT_EQ(Compare(read("1.50"), read("1.5")), 0);
    EXPECT_EQ(Compare(read("-0"), read("0")), 0);
}

// The third argument counts significant digits, not decimal places. 5 / 2 = 2.5 kept to 1 digit
// gives 3, and 999999 kept to 3 digits carries over to 1000000. 1e-900 / 7 kept to 3 digits is
// 1.43e-901: 900 zeros after the point, then 143.
TEST(ExactDecimal, QuotientsRoundHalfAwayFromZero)
{
    EXPECT_EQ(PlainText(Quotient(read("1"), 3, 15)), "0.333333333333333");
    EXPECT_EQ(PlainText(Quotient(read("2"), 3, 15)), "0.666666666666667");
    EXPECT_EQ(PlainText(Quotient(read("-2"), 3, 15)), "-0.666666666666667");
    EXPECT_EQ(PlainText(Quotient(read("823"), 2, 15)), "411.5");
    EXPECT_EQ(PlainText(Quotient(read("5"), 2, 1)), "3");
    EXPECT_EQ(PlainText(Quotient(read("-5"), 2, 1)), "-3");
    EXPECT_EQ(PlainText(Quotient(read("999999"), 1, 3)), "1000000");
    EXPECT_EQ(PlainText(Quotient(read("1e-900"), 7, 3)), "0." + std::string(900, '0') + "143");
}

// A listing of one column "V" (column 1) holding cells, one row per cell, formatted.
Listing listingOf(const std::vector<const char *> &cells)
{
    // Column 0 holds the row names, all "r". Only numeric cells make the column right-aligned. The
    // tag keeps the largest count of decimal places among them, and formatColumns pads cells to
    // that count.
    Listing listing;
    listing.appendColumn(QStringLiteral("Name"));
    listing.appendColumn(QStringLiteral("V"));
    for (const char *cell : cells) {
        const int row = listing.appendRowUtf8("r");
        listing.setCellUtf8(row, 1, QByteArrayView(cell));
        if (IsNumeric(QByteArrayView(cell))) {
            listing.column(1).rightAligned = true;
            listing.column(1).tag = std::max<int>(listing.column(1).tag.value_or(0),
                                                  int(DecimalPlaces(QByteArrayView(cell))));
        }
    }
    listing.formatColumns();
    return listing;
}

// values counts non-empty cells, empty counts empty ones, numeric counts those read as numbers,
// and distinct counts different non-empty texts.
struct StatsCase
{
    const char *title;
    std::vector<const char *> cells;
    qint64 values, empty, numeric, distinct;
    // Plain texts of min, max, sum, mean, median, stdev; nullptr: no figure.
    const char *min, *max, *sum, *mean, *median, *stdev;
};

// This overload and the next bring a computed figure and an expected text, either of which may be
// absent, to the same optional<string>, so "no figure" compares equal to nullptr.
std::optional<std::string> text(const std::optional<Decimal> &value)
{
    return value ? std::optional(PlainText(*value)) : std::nullopt;
}

std::optional<std::string> text(const char *expected)
{
    return expected ? std::optional<std::string>(expected) : std::nullopt;
}

TEST(ColumnStats, CountsAndFiguresOfColumns)
{
    // Second case: the numbers are -5, 1250000, 2500 and -3, which sum to 1252492 with a mean of
    // 313123. The sorted middle pair is -3 and 2500, so the median is 1248.5. "abc" counts as a
    // value but not as a number, and the empty cell counts in neither. The "1.0" case shows that
    // distinct compares texts, not values. The deviation is a sample one: one number gives none,
    // and the result has 15 significant digits. A number beyond the range still counts as numeric
    // but leaves no figures at all.
    const StatsCase cases[] = {
        {"one-decimal values",
         {"0.1", "0.2"},
         2,
         0,
         2,
         2,
         "0.1",
         "0.2",
         "0.3",
         "0.15",
         "0.15",
         "0.0707106781186548"},
        {"negatives, separators, exponents, text and gaps",
         {"-5", "1,250,000", "2.5e3", "", "abc", "(3)"},
         5,
         1,
         4,
         5,
         "-5",
         "1250000",
         "1252492",
         "313123",
         "1248.5",
         "624585.782076943"},
        {"no numbers",
         {"Escort", "Escort", "", ""},
         2,
         2,
         0,
         1,
         nullptr,
         nullptr,
         nullptr,
         nullptr,
         nullptr,
         nullptr},
        {"equal numbers written differently",
         {"1", "1.0", "1.00"},
         3,
         0,
         3,
         3,
         "1",
         "1",
         "3",
         "1",
         "1",
         "0"},
        {"a single number has no deviation",
         {"7", "x"},
         2,
         0,
         1,
         2,
         "7",
         "7",
         "7",
         "7",
         "7",
         nullptr},
        {"small differences of large numbers",
         {"1000000000000000.1", "1000000000000000.2"},
         2,
         0,
         2,
         2,
         "1000000000000000.1",
         "1000000000000000.2",
         "2000000000000000.3",
         "1000000000000000.15",
         "1000000000000000.15",
         "0.0707106781186548"},
        {"numbers of many digits",
         {"12345678901234567890.5", "0.00000000000000000001"},
         2,
         0,
         2,
         2,
         "0.00000000000000000001",
         "12345678901234567890.5",
         "12345678901234567890.50000000000000000001",
         "6172839450617283945.250000000000000000005",
         "6172839450617283945.250000000000000000005",
         "8729713269414650000"},
        {"magnitudes far apart",
         {"1e30", "1", "2"},
         3,
         0,
         3,
         3,
         "1",
         "1000000000000000000000000000000",
         "1000000000000000000000000000003",
         "333333333333333333333333333334.3333",
         "2",
         "577350269189626000000000000000"},
        {"a number beyond the range leaves no figures",
         {"1", "1e999999", "2"},
         3,
         0,
         3,
         3,
         nullptr,
         nullptr,
         nullptr,
         nullptr,
         nullptr,
         nullptr},
    };
    for (const StatsCase &c : cases) {
        SCOPED_TRACE(c.title);
        const ColumnStats stats = ComputeColumnStats(listingOf(c.cells), 1);
        EXPECT_EQ(stats.records, qint64(c.cells.size()));
        EXPECT_EQ(stats.values, c.values);
        EXPECT_EQ(stats.empty, c.empty);
        EXPECT_EQ(stats.numeric, c.numeric);
        EXPECT_EQ(stats.distinct, c.distinct);
        // When figures is empty, a default NumericFigures lets f be bound. The lambda then yields
        // nullopt for every figure, so only the absence is compared.
        const NumericFigures none;
        const NumericFigures &f = stats.figures ? *stats.figures : none;
        const auto figure = [&](const Decimal &d) {
            return stats.figures ? std::optional(PlainText(d)) : std::nullopt;
        };
        EXPECT_EQ(figure(f.min), text(c.min));
        EXPECT_EQ(figure(f.max), text(c.max));
        EXPECT_EQ(figure(f.sum), text(c.sum));
        EXPECT_EQ(figure(f.mean), text(c.mean));
        EXPECT_EQ(figure(f.median), text(c.median));
        // stdev is optional on its own, apart from the other figures, so it is compared through
        // the optional overload of text.
        EXPECT_EQ(stats.figures ? text(f.stdev) : std::nullopt, text(c.stdev));
    }
}

TEST(ColumnStats, UsesValuesAsReadNotAsShown)
{
    // Shown as "        1.50", "        2.25", "        3.00", "         .00" and a cell
    // cut to its last 12 characters.
    const Listing listing = listingOf({"1.5", "2.25", "3", "", "1234567.12345"});
    // The tag became 5 from "1234567.12345", so "3" is shown with five decimals, and the long cell
    // is shown cut to "234567.12345".
    ASSERT_EQ(listing.cell(2, 1), QStringLiteral("     3.00000"));
    const ColumnStats stats = ComputeColumnStats(listing, 1);
    EXPECT_EQ(stats.empty, 1);
    EXPECT_EQ(stats.numeric, 4);
    ASSERT_TRUE(stats.figures);
    // The sum uses the stored texts: 1.5 + 2.25 + 3 + 1234567.12345 = 1234573.87345. The empty
    // cell adds nothing.
    EXPECT_EQ(PlainText(stats.figures->sum), "1234573.87345");
    EXPECT_EQ(PlainText(stats.figures->max), "1234567.12345");
}

TEST(ColumnStats, ManyOneDecimalValuesSumExactly)
{
    std::vector<QByteArray> texts;
    for (int i = 1; i <= 20000; ++i)
        texts.push_back(QByteArray::number(i % 2 ? -i : i) + '.' + QByteArray::number(i % 10));
    // The pointers are taken only after texts is complete, so no later growth of the vector can
    // move the bytes they point at.
    std::vector<const char *> cells;
    for (const QByteArray &t : texts)
        cells.push_back(t.constData());
    const ColumnStats stats = ComputeColumnStats(listingOf(cells), 1);
    ASSERT_TRUE(stats.figures);
    // -1.1, 2.2, -3.3, ..., 20000.0: the whole parts add up to 10000, the decimals to -1000.
    EXPECT_EQ(PlainText(stats.figures->sum), "9000");
    // The mean is 9000 / 20000 = 0.45, exact to its last digit.
    EXPECT_EQ(PlainText(stats.figures->mean), "0.45");
    EXPECT_EQ(PlainText(stats.figures->median), "0.55");
}

TEST(ColumnStats, LooksOnlyAtTheRowsGiven)
{
    const Listing listing = listingOf({"10", "20", "30", "40"});
    const std::vector<int> rows = {3, 1};
    // Only rows 3 and 1 count, so records is 2 and the sum is 40 + 20. With a row list the result
    // is optional: a cancel flag that is already set gives no result.
    const std::optional<ColumnStats> stats = ComputeColumnStats(listing, 1, rows);
    ASSERT_TRUE(stats && stats->figures);
    EXPECT_EQ(stats->records, 2);
    EXPECT_EQ(PlainText(stats->figures->sum), "60");
    std::atomic<bool> cancel{true};
    EXPECT_FALSE(ComputeColumnStats(listing, 1, rows, &cancel));
}

TEST(ValueFrequencies, MostFrequentFirstTiesInListOrder)
{
    // Unlike distinct in the column statistics, the empty cell is counted here as a value of its
    // own.
    const Listing listing = listingOf({"Escort", "Tug", "Tug", "", "Escort", "Hauler"});
    auto valuesOf = [&](const ValueFrequencies &f) {
        std::vector<std::pair<std::string, qint64>> out;
        for (const ValueFrequency &v : f.values)
            out.emplace_back(listing.storedBytes(v.row, 1).toByteArray().toStdString(), v.count);
        return out;
    };
    using Counts = std::vector<std::pair<std::string, qint64>>;
    EXPECT_EQ(valuesOf(CountValues(listing, 1)),
              (Counts{{"Escort", 2}, {"Tug", 2}, {"", 1}, {"Hauler", 1}}));
    const std::vector<int> reversed = {5, 4, 3, 2, 1, 0};
    // Walked backwards, Escort is first met at row 4 and Tug at row 2, so Escort still leads among
    // the counts of 2. Hauler at row 5 now comes before the empty cell at row 3.
    const ValueFrequencies f = CountValues(listing, 1, reversed);
    EXPECT_EQ(f.rows, 6);
    EXPECT_EQ(valuesOf(f), (Counts{{"Escort", 2}, {"Tug", 2}, {"Hauler", 1}, {"", 1}}));
    // The first row of a value is its first in list order.
    EXPECT_EQ(f.values[0].row, 4);
}

TEST(ValueFrequencies, ManyValuesAreCountedApart)
{
    // Enough values for the table to grow several times.
    std::vector<QByteArray> texts;
    // 50000 = 6 * 7919 + 2486. Values 0 to 2485 therefore appear 7 times and the rest 6 times,
    // which gives the front and back counts checked below.
    for (int i = 0; i < 50000; ++i)
        texts.push_back(QByteArray::number(i % 7919));
    std::vector<const char *> cells;
    for (const QByteArray &t : texts)
        cells.push_back(t.constData());
    const Listing listing = listingOf(cells);
    const ValueFrequencies f = CountValues(listing, 1);
    ASSERT_EQ(f.values.size(), 7919u);
    qint64 total = 0;
    for (const ValueFrequency &v : f.values)
        total += v.count;
    EXPECT_EQ(total, 50000);
    EXPECT_EQ(f.values.front().count, 7);
    EXPECT_EQ(f.values.back().count, 6);
    EXPECT_EQ(ComputeColumnStats(listing, 1).distinct, 7919);
}

TEST(ValueFrequencies, SharesHaveOneDecimalRoundedHalfAwayFromZero)
{
    // Shares are percentages. 1/16 = 6.25 gives 6.3, 3/16 = 18.75 gives 18.8, and 1/2000 = 0.05
    // gives 0.1, while 1/2001 is just below 0.05 and gives 0.0. Zero rows give "0.0" instead of a
    // division.
    const std::tuple<qint64, qint64, const char *> cases[] = {
        {2, 3, "66.7"},  {1, 3, "33.3"}, {1, 1, "100.0"},  {1, 8, "12.5"},   {1, 16, "6.3"},
        {3, 16, "18.8"}, {0, 5, "0.0"},  {1, 2000, "0.1"}, {1, 2001, "0.0"}, {1, 0, "0.0"},
    };
    for (const auto &[count, rows, expected] : cases)
        EXPECT_EQ(ShareText(count, rows), expected) << count << " of " << rows;
}

} // namespace
