/*
 * Reads the exact value of a text that passes the numeric test. ReadNumber runs IsNumeric() first,
 * so readValid() and radixNumber() skip all syntax checks. readValid() trims blanks and hands "&H"
 * and "&O" texts to radixNumber(); otherwise it collects the digits, where the point falls and the
 * exponent. Both end in normalised(), which gives the one form that CompareNumbers() relies on:
 * sign, then exponent, then digit strings.
 */
#include "engine/numbervalue.h"

#include "engine/numeric.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Engine {

namespace {

// Exponents are clamped to this, and exponent digits stop adding up once it is reached, so the
// int64 never overflows.
constexpr std::int64_t ExponentLimit = 1'000'000'000'000'000;
// Limb conversion costs time in proportion to digits times limbs, so longer hex or octal texts
// keep only their size.
constexpr qsizetype RadixDigitLimit = 4096;

template <typename Unit>
char16_t unitAt(const Unit *data, qsizetype i)
{
    // Bytes are widened as unsigned, so a byte of 0x80 or more never compares equal to an ASCII
    // unit.
    if constexpr (sizeof(Unit) == 1)
        return static_cast<unsigned char>(data[i]);
    else
        return data[i];
}

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

int radixDigit(char16_t c)
{
    if (isDigit(c))
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// Leading and trailing '0's off, the exponent moved for the leading ones.
DecimalNumber normalised(bool negative, std::string digits, std::int64_t exponent)
{
    // "00120" with exponent 5 (0.00120 x 10^5 = 120) drops two leading zeros, giving exponent 3,
    // then one trailing zero, giving 0.12 x 10^3. All zeros give the default zero, whose sign is
    // dropped.
    std::size_t lead = 0;
    while (lead < digits.size() && digits[lead] == '0')
        ++lead;
    digits.erase(0, lead);
    exponent -= static_cast<std::int64_t>(lead);
    while (!digits.empty() && digits.back() == '0')
        digits.pop_back();
    DecimalNumber number;
    if (digits.empty())
        return number;
    number.negative = negative;
    number.digits = std::move(digits);
    number.exponent = std::clamp(exponent, -ExponentLimit, ExponentLimit);
    return number;
}

// "&H..." or "&O...": the digits after the two-character prefix in base 16 or 8.
template <typename Unit>
DecimalNumber radixNumber(const Unit *t, qsizetype n)
{
    // The numeric test has already seen "&" and one of H, h, O, o here, so anything other than H
    // means octal.
    const int base = (unitAt(t, 1) == u'H' || unitAt(t, 1) == u'h') ? 16 : 8;
    qsizetype i = 2;
    while (i < n && unitAt(t, i) == u'0')
        ++i;
    const qsizetype significant = n - i;
    if (significant > RadixDigitLimit) {
        // Only the size: 10^k just above base^significant.
        const double k = std::ceil(static_cast<double>(significant) * std::log10(double(base)));
        // The value is below base^significant, which is at most 10^k; 0.1 x 10^(k+1) is 10^k.
        return normalised(false, "1", static_cast<std::int64_t>(k) + 1);
    }
    // Base 10^9 limbs, least significant first.
    std::vector<std::uint32_t> limbs;
    // Each digit multiplies every limb by base and adds the digit. "&HFF" gives limbs [15], then
    // [255].
    for (; i < n; ++i) {
        std::uint64_t carry = static_cast<std::uint64_t>(radixDigit(unitAt(t, i)));
        for (std::uint32_t &limb : limbs) {
            const std::uint64_t v = std::uint64_t(limb) * std::uint64_t(base) + carry;
            limb = static_cast<std::uint32_t>(v % 1'000'000'000u);
            carry = v / 1'000'000'000u;
        }
        while (carry > 0) {
            limbs.push_back(static_cast<std::uint32_t>(carry % 1'000'000'000u));
            carry /= 1'000'000'000u;
        }
    }
    std::string digits;
    for (auto it = limbs.rbegin(); it != limbs.rend(); ++it) {
        std::string part = std::to_string(*it);
        // Lower limbs are padded to nine digits; the top limb keeps no leading zeros.
        if (it != limbs.rbegin())
            part.insert(0, 9 - part.size(), '0');
        digits += part;
    }
    const auto length = static_cast<std::int64_t>(digits.size());
    // An integer of length digits is 0.digits x 10^length.
    return normalised(false, std::move(digits), length);
}

// text is known to pass the numeric test.
template <typename Unit>
DecimalNumber readValid(const Unit *data, qsizetype size)
{
    qsizetype begin = 0;
    qsizetype end = size;
    while (begin < end && unitAt(data, begin) == u' ')
        ++begin;
    while (end > begin && unitAt(data, end - 1) == u' ')
        --end;
    const Unit *t = data + begin;
    const qsizetype n = end - begin;
    if (n >= 3 && unitAt(t, 0) == u'&')
        return radixNumber(t, n);

    bool negative = false;
    qsizetype i = 0;
    // Before the number: signs, "(", "$" and blanks.
    while (i < n && !isDigit(unitAt(t, i)) && unitAt(t, i) != u'.') {
        const char16_t c = unitAt(t, i);
        if (c == u'-' || c == u'(')
            negative = true;
        ++i;
    }
    std::string digits;
    std::int64_t pointAt = -1;
    // pointAt counts the digits before the point: "1,250.5" gives digits "12505" and pointAt 4.
    for (; i < n; ++i) {
        const char16_t c = unitAt(t, i);
        if (isDigit(c))
            digits.push_back(static_cast<char>(c));
        else if (c == u'.')
            pointAt = static_cast<std::int64_t>(digits.size());
        else if (c != u',')
            break;
    }
    std::int64_t exponent = 0;
    if (i < n && (unitAt(t, i) == u'e' || unitAt(t, i) == u'E')) {
        ++i;
        bool minus = false;
        if (i < n && (unitAt(t, i) == u'+' || unitAt(t, i) == u'-'))
            minus = unitAt(t, i++) == u'-';
        for (; i < n && isDigit(unitAt(t, i)); ++i) {
            if (exponent < ExponentLimit)
                exponent = exponent * 10 + (unitAt(t, i) - u'0');
        }
        if (minus)
            exponent = -exponent;
    }
    // After the number: blanks, ")" or a trailing sign.
    for (; i < n; ++i) {
        if (unitAt(t, i) == u'-')
            negative = true;
    }
    // "$2.50" gives digits "250" and whole 1, which normalises to 0.25 x 10^1. "0.05" gives "005"
    // and 1, which normalises to 0.5 x 10^-1.
    const std::int64_t whole = pointAt < 0 ? static_cast<std::int64_t>(digits.size()) : pointAt;
    return normalised(negative, std::move(digits), whole + exponent);
}

} // namespace

std::strong_ordering CompareNumbers(const DecimalNumber &a, const DecimalNumber &b)
{
    const int signA = a.isZero() ? 0 : (a.negative ? -1 : 1);
    const int signB = b.isZero() ? 0 : (b.negative ? -1 : 1);
    if (signA != signB)
        return signA <=> signB;
    if (signA == 0)
        return std::strong_ordering::equal;
    // Same sign: compare magnitudes, reversed for negative numbers.
    std::strong_ordering magnitude = a.exponent <=> b.exponent;
    if (magnitude == 0) {
        const int c = a.digits.compare(b.digits);
        magnitude = c <=> 0;
    }
    // Reversing the order for negatives makes -5 less than -0.5.
    return signA > 0 ? magnitude : 0 <=> magnitude;
}

std::optional<DecimalNumber> ReadNumber(QByteArrayView utf8)
{
    if (!IsNumeric(utf8))
        return std::nullopt;
    return readValid(utf8.data(), utf8.size());
}

std::optional<DecimalNumber> ReadNumber(QStringView text)
{
    if (!IsNumeric(text))
        return std::nullopt;
    return readValid(reinterpret_cast<const char16_t *>(text.data()), text.size());
}

} // namespace Engine
