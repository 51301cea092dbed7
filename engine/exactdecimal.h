#pragma once
// Exact decimal numbers for column statistics: the number a numeric text holds, sums,
// halves and comparisons without rounding, quotients rounded to a number of significant
// digits, and the shortest plain decimal text of a value.
//
// A Decimal is (negative ? -1 : 1) x digits x 10^exponent, where digits are its
// significant decimal digits without leading or trailing zeros ("" for zero, which is
// never negative). Digit positions count from 0 for units (1 for tens, -1 for tenths).
//
// Bounds: a number read from a text is held only when all its significant digits lie at
// positions -DecimalRange to DecimalRange; larger or finer numbers ("1e999999") are
// reported as out of range, so that no text can make the statistics build numbers of
// millions of digits. Results of arithmetic on values in range may reach a little beyond
// (a sum carries, a half adds a digit) and are held as they are.
//
// Values and stateless functions; nothing throws apart from std::bad_alloc.

#include "engine/numeric.h"

#include <QByteArrayView>
#include <QtGlobal>
#include <string>
#include <vector>

namespace Engine {

inline constexpr qint64 DecimalRange = 1000;

// 128-bit integers of the compiler (an extension of the language, hence the keyword).
__extension__ typedef __int128 Int128;
__extension__ typedef unsigned __int128 UInt128;

struct Decimal
{
    bool negative = false;
    std::string digits; // '1'..'9' first and last; "" for zero
    qint64 exponent = 0;

    bool isZero() const { return digits.empty(); }
    // The position of the leading digit (meaningless for zero).
    qint64 leadingPosition() const { return exponent + qint64(digits.size()) - 1; }
    friend bool operator==(const Decimal &, const Decimal &) = default;
};

enum class DecimalRead
{
    Ok,
    NotNumeric,
    OutOfRange
};

// The number the numeric test accepts in text (see numeric.h): signs, "$", parentheses,
// "," between digits, exponent, "&H" and "&O" forms; into value when it is held.
DecimalRead ReadDecimal(QByteArrayView text, Decimal &value);
// The same from what the numeric test found in text.
DecimalRead DecimalFromParts(QByteArrayView text, const NumberParts &parts, Decimal &value);

// The shortest plain decimal that equals value: no exponent, no trailing zeros after the
// point, no point for whole numbers, "0" before a leading point, "0" for zero.
std::string PlainText(const Decimal &value);

// Negative, zero or positive as a is less than, equal to or greater than b.
int Compare(const Decimal &a, const Decimal &b);
Decimal Sum(const Decimal &a, const Decimal &b);
Decimal Difference(const Decimal &a, const Decimal &b);
Decimal Times(const Decimal &value, quint32 factor);
Decimal Half(const Decimal &value);
// value / divisor (divisor > 0) rounded to significant digits, half away from zero.
Decimal Quotient(const Decimal &value, quint64 divisor, int significant);
// x (finite) x 10^shift rounded to significant digits, half away from zero.
Decimal FromFloating(long double x, qint64 shift, int significant);
// The value as mantissa x 10^exponent with at least 18 significant digits of the mantissa
// (mantissa 0 for zero); the mantissa is a whole number.
struct Approximation
{
    long double mantissa = 0;
    qint64 exponent = 0;
};
Approximation Approximate(const Decimal &value);

// An exact running sum of many numbers: each addition is a few integer operations, the
// digits are settled once when the value is asked for.
class DecimalSum
{
public:
    DecimalSum();
    // Adds (negative ? -1 : 1) x coefficient x 10^exponent; coefficient < 10^18 and
    // |exponent| <= DecimalRange + 18.
    void add(bool negative, quint64 coefficient, qint64 exponent)
    {
        auto &sums = negative ? m_negative : m_positive;
        sums[std::size_t(exponent + Offset)] += coefficient;
    }
    // Any value whose digits lie within the range.
    void add(const Decimal &value);
    Decimal value() const;

private:
    static constexpr qint64 Offset = DecimalRange + 18;
    // Per exponent, the sum of the coefficients added at that exponent.
    std::vector<UInt128> m_positive;
    std::vector<UInt128> m_negative;
};

} // namespace Engine
