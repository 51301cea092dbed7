#pragma once
// The number a numeric text denotes, exactly: the value of a text that IsNumeric()
// accepts ("1,250,000" is 1250000, "(5)" and "5-" are -5, "$2.50" is 2.5, "1e3" is 1000,
// "&HFF" is 255, "&O17" is 15), kept as decimal digits so that no value is rounded.
//
// Exponents are clamped to +-10^15 (far beyond any value a table holds), and hex or octal
// numbers of more than 4096 digits keep only the size of their value, not its digits, so
// that no text makes reading take more than linear time.
//
// Value type; nothing here fails or throws apart from std::bad_alloc.

#include <QByteArrayView>
#include <QStringView>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>

namespace Engine {

struct DecimalNumber
{
    // The value is (negative ? -1 : 1) x 0.digits x 10^exponent; digits has no leading and
    // no trailing '0'. Zero has no digits and is never negative.
    bool negative = false;
    std::string digits;
    std::int64_t exponent = 0;

    bool isZero() const { return digits.empty(); }
    friend bool operator==(const DecimalNumber &, const DecimalNumber &) = default;
};

// The order of the values (not of the texts): -5 < -0.5 < 0 < 2.5 < 10.
std::strong_ordering CompareNumbers(const DecimalNumber &a, const DecimalNumber &b);

// The number text denotes when IsNumeric(text) holds, else nothing.
std::optional<DecimalNumber> ReadNumber(QByteArrayView utf8);
std::optional<DecimalNumber> ReadNumber(QStringView text);

} // namespace Engine
