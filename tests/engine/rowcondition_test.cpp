// Row conditions: the expression grammar and its errors, and which values meet which
// condition (by value, by exact text, contains, empty, a missing column).

#include "engine/listing.h"
#include "engine/rowcondition.h"

#include <gtest/gtest.h>

using namespace Engine;
using Op = RowCondition::Op;

TEST(RowConditionParse, AcceptedExpressions)
{
    struct Case
    {
        const char16_t *expression;
        std::vector<RowCondition> conditions;
        const char16_t *canonical;
    };
    // The canonical text puts single spaces around operators, lowercases "and" and "is empty", and
    // quotes only where needed: titles with spaces, an empty value, the value "and", and escaped
    // quotes or backslashes. A numeric value such as "-1,250.5e1" keeps its typed form.
    const Case cases[] = {
        {u"Crew > 40", {{u"Crew"_qs, Op::Greater, u"40"_qs}}, u"Crew > 40"},
        {u"Crew>40 and Class=Escort",
         {{u"Crew"_qs, Op::Greater, u"40"_qs}, {u"Class"_qs, Op::Equal, u"Escort"_qs}},
         u"Crew > 40 and Class = Escort"},
        {u"  \"Top speed\" <= -1,250.5e1  AND Notes is EMPTY ",
         {{u"Top speed"_qs, Op::LessOrEqual, u"-1,250.5e1"_qs}, {u"Notes"_qs, Op::IsEmpty, {}}},
         u"\"Top speed\" <= -1,250.5e1 and Notes is empty"},
        {u"Name ~ \"a \\\"b\\\\\" and Name !~ x and Crew != 3 and Crew >= 1 and Crew < 9",
         {{u"Name"_qs, Op::Contains, u"a \"b\\"_qs},
          {u"Name"_qs, Op::NotContains, u"x"_qs},
          {u"Crew"_qs, Op::NotEqual, u"3"_qs},
          {u"Crew"_qs, Op::GreaterOrEqual, u"1"_qs},
          {u"Crew"_qs, Op::Less, u"9"_qs}},
         u"Name ~ \"a \\\"b\\\\\" and Name !~ x and Crew != 3 and Crew >= 1 and Crew < 9"},
        {u"Class = \"\" and Class = \"and\"",
         {{u"Class"_qs, Op::Equal, {}}, {u"Class"_qs, Op::Equal, u"and"_qs}},
         u"Class = \"\" and Class = \"and\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.expression).toStdString());
        const ConditionParse parse = ParseConditions(QString::fromUtf16(c.expression));
        ASSERT_TRUE(parse.ok()) << parse.error.toStdString();
        EXPECT_EQ(parse.conditions, c.conditions);
        EXPECT_EQ(ConditionsText(parse.conditions), QString::fromUtf16(c.canonical));
        // What a chip shows reads back as the same conditions.
        EXPECT_EQ(ParseConditions(ConditionsText(parse.conditions)).conditions, c.conditions);
    }
}

TEST(RowConditionParse, RefusedExpressions)
{
    struct Case
    {
        const char16_t *expression;
        const char *errorHas;
    };
    // A value after an ordering operator must be numeric, so "and" after ">" is refused as a
    // value. "=>" is reported as lacking a value rather than treated as one operator.
    const Case cases[] = {
        {u"", "no condition"},
        {u"   ", "no condition"},
        {u"Crew", "needs an operator"},
        {u"Crew >", "\"Crew >\" needs a value"},
        {u"Crew > and", "compares numbers"},
        {u"Crew > abc", "compares numbers"},
        {u"> 4", "column title is missing"},
        {u"Crew = 4 Class = x", "expected \"and\""},
        {u"Crew = 4 and", "missing after \"and\""},
        {u"Crew is full", "expected \"empty\""},
        {u"Crew = \"open", "not closed"},
        {u"Crew => 4", "needs a value"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.expression).toStdString());
        const ConditionParse parse = ParseConditions(QString::fromUtf16(c.expression));
        EXPECT_FALSE(parse.ok());
        // A refused expression yields no partial list of conditions.
        EXPECT_TRUE(parse.conditions.empty());
        EXPECT_TRUE(parse.error.contains(QString::fromUtf8(c.errorHas)))
            << parse.error.toStdString();
    }
}

TEST(RowConditionMatch, ValuesAsRead)
{
    struct Case
    {
        const char *expression;
        const char *value;
        bool meets;
    };
    // Equality compares by number when both sides are numeric, so "$40", "(12)", "12-", "&HFF" and
    // "1e2" equal their plain values, and "!= 40" fails on "40.00". Otherwise text must match
    // exactly, including case. Ordering on empty or non-numeric values is false. "~" ignores case
    // even for "é" in "CAFÉ". Only a zero-length value is empty.
    const Case cases[] = {
        {"C = 40", "40", true},
        {"C = 40", "40.0", true},
        {"C = 40", "$40", true},
        {"C = 40", " 40 ", true},
        {"C = 1250", "1,250", true},
        {"C = -12", "(12)", true},
        {"C = -12", "12-", true},
        {"C = 255", "&HFF", true},
        {"C = 100", "1e2", true},
        {"C = Escort", "Escort", true},
        {"C = Escort", "escort", false},
        {"C = x", "", false},
        {"C != x", "", true},
        {"C != 40", "40.00", false},
        {"C > 40", "40.5", true},
        {"C > 40", "abc", false},
        {"C > 40", "", false},
        {"C < 0", "-0.5", true},
        {"C <= 0.1", "0.10", true},
        {"C >= 1e3", "999.999", false},
        {"C < 0", "0", false},
        {"C ~ SCO", "Escort", true},
        {"C ~ é", "CAFÉ", true},
        {"C !~ sco", "Escort", false},
        {"C !~ sco", "", true},
        {"C is empty", "", true},
        {"C is empty", " ", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.expression) + " on '" + c.value + "'");
        const ConditionParse parse = ParseConditions(QString::fromUtf8(c.expression));
        ASSERT_TRUE(parse.ok());
        // Each expression here holds one condition, so only the first is judged.
        EXPECT_EQ(ValueMeets(QByteArrayView(c.value), parse.conditions[0]), c.meets);
    }
}

TEST(RowConditionMatch, RowsOfAListing)
{
    Listing listing;
    listing.appendColumn(u"Name"_qs);
    const int crew = listing.appendColumn(u"Crew"_qs);
    const int cls = listing.appendColumn(u"Class"_qs);
    const char *rows[][3] = {{"Kestrel", "48", "Escort"},
                             {"Heron", "5", "Escort"},
                             {"Plover", "60", ""},
                             {"Auk", "", "Escort"}};
    for (const auto &row : rows) {
        // appendRowUtf8 returns the new row's index, which the cell setters then use.
        const int r = listing.appendRowUtf8(QByteArrayView(row[0]));
        listing.setCellUtf8(r, crew, QByteArrayView(row[1]));
        listing.setCellUtf8(r, cls, QByteArrayView(row[2]));
    }
    // Padding from the formatting pass does not change the values judged.
    listing.formatColumns();

    const auto meeting = [&](const char *expression) {
        return RowsMeeting(listing, ParseConditions(QString::fromUtf8(expression)).conditions);
    };
    // Only Kestrel passes: Heron's crew of 5 is too low, Plover's class is empty, and Auk's empty
    // crew fails "> 10".
    EXPECT_EQ(meeting("Crew > 10 and Class = Escort"), (std::vector<char>{1, 0, 0, 0}));
    EXPECT_EQ(meeting("Class is empty"), (std::vector<char>{0, 0, 1, 0}));
    // Of the four names, only Heron and Plover contain "er".
    EXPECT_EQ(meeting("Name ~ er"), (std::vector<char>{0, 1, 1, 0}));
    // A column the section lacks matches nothing.
    EXPECT_EQ(meeting("Mass > 1"), (std::vector<char>{0, 0, 0, 0}));
    // Each condition maps to its column index, or -1 for a title the listing lacks.
    EXPECT_EQ(ConditionColumns(listing, ParseConditions(u"Mass > 1 and Crew = 2").conditions),
              (std::vector<int>{-1, crew}));
    // An empty condition list lets every row through.
    EXPECT_EQ(RowsMeeting(listing, {}), (std::vector<char>{1, 1, 1, 1}));
}
