#pragma once
// Row conditions: which records of a listing to list, by the values of their fields, as
// in `Crew > 40 and Class = Escort`.
//
// A condition names a column by its title (in double quotes when it holds blanks or
// characters of the operators), an operator and, but for `is empty`, a value (in double
// quotes, or a bare word). Conditions are joined with `and`; a row is listed when it meets
// every one of them. They judge the value as read (the cell before the formatting pass
// padded it):
//
//   =  !=            by value when the cell and the value are both numbers, else the exact
//                    text, case included; != is the opposite of =, so empty cells pass it
//   <  <=  >  >=     by value; only cells holding numbers can match, and the value must be
//                    a number
//   ~  !~            contains, ignoring case as the find bar does; !~ is its opposite
//   is empty         the cell is empty
//
// Inside double quotes a backslash takes the next character as it is (\" and \\).
// Keywords (`and`, `is`, `empty`) are matched without regard to case.
//
// Parsing never throws but std::bad_alloc; a wrong expression gives an error message and
// no conditions. Matching is read-only on the listing.

#include "engine/listing.h"

#include <QString>
#include <QStringView>
#include <atomic>
#include <optional>
#include <vector>

namespace Engine {

struct RowCondition
{
    enum class Op
    {
        Equal,
        NotEqual,
        Less,
        LessOrEqual,
        Greater,
        GreaterOrEqual,
        Contains,
        NotContains,
        IsEmpty
    };
    QString column;
    Op op = Op::Equal;
    QString value; // empty for IsEmpty

    // The condition as it would be typed, with quotes where they are needed; what a chip
    // above the list shows.
    QString text() const;
    friend bool operator==(const RowCondition &, const RowCondition &) = default;
};

struct ConditionParse
{
    std::vector<RowCondition> conditions;
    // Why the expression was refused ("" when it was not): what is wrong and where.
    QString error;
    bool ok() const { return error.isEmpty(); }
};

// The conditions of expression. An empty (or all blank) expression is an error too: it
// asks for nothing.
ConditionParse ParseConditions(QStringView expression);

// The conditions joined with " and ", each as text() gives it.
QString ConditionsText(const std::vector<RowCondition> &conditions);

// The columns of listing the conditions name, in the order of the conditions; -1 for a
// condition whose column the listing lacks (its rows never match).
std::vector<int> ConditionColumns(const Listing &listing,
                                  const std::vector<RowCondition> &conditions);

// One flag per row of listing (file order): true when the row meets every condition.
// A condition on a column the listing lacks matches no row. No conditions match every row.
// When cancel is given and becomes true, stops soon and returns an empty vector.
std::vector<char> RowsMeeting(const Listing &listing, const std::vector<RowCondition> &conditions,
                              const std::atomic<bool> *cancel = nullptr);

// Whether one value as read meets one condition (the row's cell in the condition's column).
// A prepared form for many rows is inside RowsMeeting; this is for single cells.
bool ValueMeets(QByteArrayView asRead, const RowCondition &condition);

} // namespace Engine
