// The chosen sort: the order by value (numbers by the number they denote, then other texts,
// empty cells last), descending, a second key, and ties keeping the list's order; and the
// exact reading of numbers it rests on.

#include "engine/listing.h"
#include "engine/numbervalue.h"
#include "engine/numeric.h"
#include "engine/sortorder.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

// A listing of one value column (and names "r0", "r1", ...) after the formatting pass.
Listing valueListing(const std::vector<const char *> &values,
                     const std::vector<const char *> &second = {})
{
    Listing listing;
    listing.appendColumn(u"Name"_qs);
    listing.appendColumn(u"Value"_qs);
    if (!second.empty())
        listing.appendColumn(u"Second"_qs);
    for (std::size_t i = 0; i < values.size(); ++i) {
        const int row = listing.appendRow(QStringLiteral("r%1").arg(i));
        listing.setCellUtf8(row, 1, QByteArrayView(values[i]));
        if (!second.empty())
            listing.setCellUtf8(row, 2, QByteArrayView(second[i]));
    }
    listing.formatColumns();
    return listing;
}

} // namespace

TEST(ReadNumber, DenotesTheNumberTheNumericTestReads)
{
    struct Case
    {
        const char *text;
        const char *digits;
        std::int64_t exponent;
        bool negative;
    };
    const Case cases[] = {
        {"0", "", 0, false},         {"-0.000", "", 0, false}, {"1,250,000", "125", 7, false},
        {"(5)", "5", 1, true},       {"5-", "5", 1, true},     {" $2.50 ", "25", 1, false},
        {"-$2.5", "25", 1, true},    {"1e3", "1", 4, false},   {"1.5E-3", "15", -2, false},
        {"&HFF", "255", 3, false},   {"&o17", "15", 2, false}, {".05", "5", -1, false},
        {"007.100", "71", 1, false}, {"+3", "3", 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(IsNumeric(QByteArrayView(c.text)));
        const std::optional<DecimalNumber> number = ReadNumber(QByteArrayView(c.text));
        ASSERT_TRUE(number);
        EXPECT_EQ(number->digits, c.digits);
        EXPECT_EQ(number->exponent, c.exponent);
        EXPECT_EQ(number->negative, c.negative);
    }
    for (const char *text : {"", "abc", "1.2.3", "1e", "--1", "&HZZ", "$"})
        EXPECT_FALSE(ReadNumber(QByteArrayView(text))) << text;
    // Huge exponents and hex numbers stay bounded and keep their order.
    const auto huge = ReadNumber(QByteArrayView("1e99999999999999999999"));
    ASSERT_TRUE(huge);
    EXPECT_TRUE(CompareNumbers(*huge, *ReadNumber(QByteArrayView("9e999999"))) > 0);
    const std::string longHex = "&H" + std::string(10000, 'F');
    EXPECT_TRUE(CompareNumbers(*ReadNumber(QByteArrayView(longHex.c_str())),
                               *ReadNumber(QByteArrayView("9e9999"))) > 0);
}

TEST(SortRows, ByValue)
{
    struct Case
    {
        std::vector<const char *> values;
        bool descending;
        std::vector<int> order;
    };
    const Case cases[] = {
        // Negative numbers, exponents, thousands separators; the text sort would give
        // 2.5, -5, 10, -50.
        {{"-50", "-5", "2.5", "10"}, false, {0, 1, 2, 3}},
        {{"1,000", "2e2", "(300)", "-0.5", "1E3"}, false, {2, 3, 1, 0, 4}},
        // Numbers, then the other texts in text order (case ignored), then empty cells.
        {{"", "beta", "7", "Alpha", "-1", ""}, false, {4, 2, 3, 1, 0, 5}},
        // Descending turns all round but the empty cells.
        {{"", "beta", "7", "Alpha", "-1", ""}, true, {1, 3, 2, 4, 0, 5}},
        // Equal values keep the list's order, in either direction.
        {{"100", "1e2", "5", "100.0", "x", "X"}, false, {2, 0, 1, 3, 4, 5}},
        {{"100", "1e2", "5", "100.0", "x", "X"}, true, {4, 5, 0, 1, 3, 2}},
        // Zero however written; plain numbers beside others of the same value.
        {{"0.0", "-0", "0", "-0.5", "(0)", "1e0", "1"}, false, {3, 0, 1, 2, 4, 5, 6}},
        // Numbers a double cannot tell apart.
        {{"0.30000000000000000001", "0.3", "0.30000000000000000000001"}, false, {1, 2, 0}},
    };
    for (const Case &c : cases) {
        const Listing listing = valueListing(c.values);
        EXPECT_EQ(SortRows(listing, {SortKeySpec{1, c.descending, true}}), c.order)
            << c.values.size() << " values, descending " << c.descending;
    }
}

TEST(SortRows, TextKeysAndSecondKey)
{
    const Listing listing = valueListing({"b", "A", "b", "a", "c"}, {"2", "9", "10", "1", "5"});
    // One ascending text key is the header's sort.
    EXPECT_EQ(SortRows(listing, {SortKeySpec{1, false, false}}), SortAscending(listing, 1));
    EXPECT_EQ(SortRows(listing, {SortKeySpec{1, true, false}}), (std::vector<int>{4, 0, 2, 1, 3}));
    // Then by the second column by value, descending.
    EXPECT_EQ(SortRows(listing, {SortKeySpec{1, false, false}, SortKeySpec{2, true, true}}),
              (std::vector<int>{1, 3, 2, 0, 4}));
    // A key beyond the listing's columns is left out.
    EXPECT_EQ(SortRows(listing, {SortKeySpec{7, true, true}}), (std::vector<int>{0, 1, 2, 3, 4}));
}
