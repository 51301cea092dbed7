/*
 * Exact decimal arithmetic on Decimal values kept as a sign, a string of significant digits and
 * the exponent of the last digit. Reading turns what the numeric test found into that form; sums
 * and differences work digit by digit over aligned positions; quotients and floating values are
 * rounded to a number of significant digits; every result passes through normalized, so none has
 * leading or trailing zeros. DecimalSum instead accumulates coefficients per exponent in 128-bit
 * slots and settles all carries once in value().
 */
#include "engine/exactdecimal.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Engine {

namespace {

// Digits are kept as characters '0'..'9'; these helpers work on their values.
int digitAt(const Decimal &value, qint64 position)
{
    // digits[0] sits at the leading position, so position p is index leadingPosition - p, and
    // positions outside the digits read as 0. For 12.5 ("125", exponent -1), position 0 is index
    // 1, the 2.
    const qint64 index = value.leadingPosition() - position;
    if (index < 0 || index >= qint64(value.digits.size()))
        return 0;
    return value.digits[std::size_t(index)] - '0';
}

// Strips leading and trailing zeros from digits (most significant first) whose last digit
// is at exponent; zero is never negative.
Decimal normalized(bool negative, std::string digits, qint64 exponent)
{
    std::size_t first = 0;
    while (first < digits.size() && digits[first] == '0')
        ++first;
    std::size_t end = digits.size();
    while (end > first && digits[end - 1] == '0')
        --end;
    Decimal value;
    if (first == end)
        return value;
    // Each trailing zero removed raises the last digit's exponent by one: "00120" at -3 becomes
    // "12" at -2, still 0.12. All zeros return the default value, zero and not negative.
    value.exponent = exponent + qint64(digits.size() - end);
    value.digits = digits.substr(first, end - first);
    value.negative = negative;
    return value;
}

int compareMagnitude(const Decimal &a, const Decimal &b)
{
    // Zero has no leading position, so it is ordered before positions are looked at.
    if (a.isZero() || b.isZero())
        return int(!a.isZero()) - int(!b.isZero());
    if (a.leadingPosition() != b.leadingPosition())
        return a.leadingPosition() < b.leadingPosition() ? -1 : 1;
    // With equal leading positions and no trailing zeros, text order is numeric order: "12" (1.2)
    // before "125" (1.25).
    const int c = a.digits.compare(b.digits);
    return (c > 0) - (c < 0);
}

// |a| + |b|, or |a| - |b| when subtract is set (then |a| >= |b|), with the given sign.
Decimal combineMagnitudes(const Decimal &a, const Decimal &b, bool subtract, bool negative)
{
    if (b.isZero())
        return normalized(negative, a.digits, a.exponent);
    const qint64 low = std::min(a.exponent, b.exponent);
    // One position above the higher leading digit leaves room for a last carry: 9.5 + 0.7 spans
    // positions -1 to 1 and gives "102" at -1, that is 10.2.
    const qint64 high = std::max(a.leadingPosition(), b.leadingPosition()) + 1;
    std::string digits(std::size_t(high - low + 1), '0');
    int carry = 0;
    for (qint64 p = low; p <= high; ++p) {
        int d = subtract ? digitAt(a, p) - digitAt(b, p) - carry
                         : digitAt(a, p) + digitAt(b, p) + carry;
        if (subtract) {
            // No borrow is left at the top because the larger magnitude is a.
            carry = d < 0 ? 1 : 0;
            d += carry * 10;
        } else {
            carry = d / 10;
            d %= 10;
        }
        digits[std::size_t(high - p)] = char('0' + d);
    }
    return normalized(negative, std::move(digits), low);
}

// Rounds digits (most significant first) to significant digits, half away from zero;
// the last digit of digits is at exponent.
Decimal rounded(bool negative, std::string digits, qint64 exponent, int significant)
{
    std::size_t first = 0;
    while (first < digits.size() && digits[first] == '0')
        ++first;
    digits.erase(0, first);
    if (digits.size() > std::size_t(significant)) {
        // Only the first dropped digit decides: 5 or more means the dropped part is at least half,
        // so this is exact half-away-from-zero rounding of the magnitude.
        const bool up = digits[std::size_t(significant)] >= '5';
        exponent += qint64(digits.size()) - significant;
        digits.resize(std::size_t(significant));
        if (up) {
            std::size_t i = digits.size();
            // Trailing 9s become 0 and the carry moves left; when all were 9 a leading 1 is
            // inserted, so 996 to two digits becomes "100" with the exponent raised by one, that
            // is 1000.
            while (i > 0 && digits[i - 1] == '9')
                digits[--i] = '0';
            if (i == 0)
                digits.insert(digits.begin(), '1');
            else
                ++digits[i - 1];
        }
    }
    return normalized(negative, std::move(digits), exponent);
}

} // namespace

DecimalRead DecimalFromParts(QByteArrayView text, const NumberParts &parts, Decimal &value)
{
    value = Decimal();
    const char *p = text.data();
    if (parts.radix != NumberParts::Radix::Decimal) {
        // A whole number in base 16 or 8, turned into decimal digits (base 10^9 limbs,
        // least significant first).
        const unsigned base = parts.radix == NumberParts::Radix::Hex ? 16 : 8;
        qsizetype begin = parts.digitsBegin;
        // Leading zeros are skipped so they neither count in the size check nor make limbs.
        while (begin < parts.digitsEnd && p[begin] == '0')
            ++begin;
        // Every hex digit adds less than 1.21 decimal digits.
        if ((parts.digitsEnd - begin) * 6 / 5 > DecimalRange)
            return DecimalRead::OutOfRange;
        std::vector<quint32> limbs;
        for (qsizetype i = begin; i < parts.digitsEnd; ++i) {
            const char c = p[i];
            // Each digit does limbs = limbs x base + digit in base 10^9; c | 0x20 lowercases a hex
            // letter. For "1F": '1' gives [1], then 1 x 16 + 15 gives [31].
            quint64 carry = c <= '9' ? unsigned(c - '0') : unsigned((c | 0x20) - 'a' + 10);
            for (quint32 &limb : limbs) {
                const quint64 v = quint64(limb) * base + carry;
                limb = quint32(v % 1000000000u);
                carry = v / 1000000000u;
            }
            if (carry)
                limbs.push_back(quint32(carry));
        }
        std::string digits;
        for (std::size_t i = limbs.size(); i-- > 0;) {
            char chunk[16];
            // The top limb prints unpadded and each lower one as exactly nine digits, so inner
            // zeros are kept; no limbs leave digits empty, which normalized turns into zero.
            std::snprintf(chunk, sizeof chunk, i + 1 == limbs.size() ? "%u" : "%09u", limbs[i]);
            digits += chunk;
        }
        value = normalized(false, std::move(digits), 0);
        // The rough count above only bounds the work; the exact test is on the result's leading
        // position.
        return value.leadingPosition() > DecimalRange ? DecimalRead::OutOfRange : DecimalRead::Ok;
    }

    // The exponent, saturated far beyond the range (its digits may be many).
    qint64 exponent = 0;
    for (qsizetype i = parts.exponentBegin; i < parts.exponentEnd; ++i) {
        exponent = exponent * 10 + (p[i] - '0');
        if (exponent > 4 * DecimalRange)
            exponent = 4 * DecimalRange;
    }
    if (parts.exponentNegative)
        exponent = -exponent;

    // The significant digits, without "," and the point; the point's place moves the
    // exponent.
    std::string digits;
    qint64 fraction = 0;
    bool point = false;
    bool leading = true;
    for (qsizetype i = parts.digitsBegin; i < parts.digitsEnd; ++i) {
        const char c = p[i];
        if (c == '.') {
            point = true;
        } else if (c != ',') {
            // Every digit after the point, a leading zero too, moves the value one place right, so
            // it is counted before leading zeros are dropped.
            if (point)
                ++fraction;
            if (leading && c == '0')
                continue;
            leading = false;
            digits.push_back(c);
        }
    }
    std::size_t end = digits.size();
    while (end > 0 && digits[end - 1] == '0')
        --end;
    // Trailing zeros dropped here raise the exponent instead: "1,250.50" gives "125050" with
    // fraction 2 and one trailing zero, so "12505" at exponent -1, that is 1250.5.
    const qint64 lastExponent = exponent - fraction + qint64(digits.size() - end);
    digits.resize(end);
    if (digits.empty())
        return DecimalRead::Ok; // zero, also "-0" and "0e999999"
    value.digits = std::move(digits);
    value.exponent = lastExponent;
    value.negative = parts.negative;
    // Out of range when the last digit is finer than position -DecimalRange or the leading one
    // above DecimalRange; value is reset to zero then.
    if (value.exponent < -DecimalRange || value.leadingPosition() > DecimalRange) {
        value = Decimal();
        return DecimalRead::OutOfRange;
    }
    return DecimalRead::Ok;
}

DecimalRead ReadDecimal(QByteArrayView text, Decimal &value)
{
    const std::optional<NumberParts> parts = ReadNumeric(text);
    if (!parts) {
        value = Decimal();
        return DecimalRead::NotNumeric;
    }
    return DecimalFromParts(text, *parts, value);
}

std::string PlainText(const Decimal &value)
{
    if (value.isZero())
        return "0";
    std::string text = value.negative ? "-" : "";
    const qint64 n = qint64(value.digits.size());
    // Three layouts: "125" at exponent 1 prints "1250", at -1 "12.5", at -4 "0.0125".
    if (value.exponent >= 0) {
        text += value.digits;
        text.append(std::size_t(value.exponent), '0');
    } else if (-value.exponent >= n) {
        text += "0.";
        text.append(std::size_t(-value.exponent - n), '0');
        text += value.digits;
    } else {
        text.append(value.digits, 0, std::size_t(n + value.exponent));
        text += '.';
        text.append(value.digits, std::size_t(n + value.exponent));
    }
    return text;
}

int Compare(const Decimal &a, const Decimal &b)
{
    const int signA = a.isZero() ? 0 : a.negative ? -1 : 1;
    const int signB = b.isZero() ? 0 : b.negative ? -1 : 1;
    // Signs decide first, zero between them; only equal signs compare magnitudes, reversed when
    // both are negative.
    if (signA != signB)
        return signA < signB ? -1 : 1;
    const int magnitude = compareMagnitude(a, b);
    return signA < 0 ? -magnitude : magnitude;
}

Decimal Sum(const Decimal &a, const Decimal &b)
{
    if (a.isZero())
        return b;
    if (b.isZero())
        return a;
    if (a.negative == b.negative)
        return combineMagnitudes(a, b, false, a.negative);
    const int c = compareMagnitude(a, b);
    // Equal magnitudes with opposite signs give the default zero, never a negative zero.
    if (c == 0)
        return {};
    // The larger magnitude goes first, as combineMagnitudes requires, and its sign is the
    // result's.
    return c > 0 ? combineMagnitudes(a, b, true, a.negative)
                 : combineMagnitudes(b, a, true, b.negative);
}

Decimal Difference(const Decimal &a, const Decimal &b)
{
    Decimal minusB = b;
    // Zero stays unflipped so it is never negative.
    if (!minusB.isZero())
        minusB.negative = !minusB.negative;
    return Sum(a, minusB);
}

Decimal Times(const Decimal &value, quint32 factor)
{
    // Ten spare places hold the extra digits of a product by a factor below 2^32 < 10^10;
    // normalized drops unused leading zeros, and factor 0 gives zero.
    std::string digits(value.digits.size() + 10, '0');
    quint64 carry = 0;
    std::size_t out = digits.size();
    for (std::size_t i = value.digits.size(); i-- > 0;) {
        const quint64 v = quint64(value.digits[i] - '0') * factor + carry;
        digits[--out] = char('0' + v % 10);
        carry = v / 10;
    }
    while (carry) {
        digits[--out] = char('0' + carry % 10);
        carry /= 10;
    }
    return normalized(value.negative, std::move(digits), value.exponent);
}

Decimal Half(const Decimal &value)
{
    Decimal half = Times(value, 5);
    // x / 2 is x x 5 / 10, exact: 3 becomes 15 at exponent -1, that is 1.5.
    half.exponent -= 1;
    return half;
}

Decimal Quotient(const Decimal &value, quint64 divisor, int significant)
{
    if (value.isZero())
        return {};
    // Long division, digit by digit: the quotient digits found so far never change, so
    // it stops once one digit beyond those wanted is known (or nothing remains).
    std::string quotient;
    // remainder x 10 + digit can reach almost ten times a 64-bit divisor, hence 128 bits; each q
    // is then one digit.
    UInt128 remainder = 0;
    qint64 position = value.leadingPosition();
    qint64 last = position; // the position of the last quotient digit written
    std::size_t index = 0;
    std::size_t significantFound = 0;
    for (;;) {
        const bool more = index < value.digits.size();
        if (!more && remainder == 0)
            break;
        const int digit = more ? value.digits[index++] - '0' : 0;
        remainder = remainder * 10 + unsigned(digit);
        const auto q = quint64(remainder / divisor);
        remainder %= divisor;
        quotient.push_back(char('0' + q));
        last = position--;
        if (q != 0 || significantFound > 0)
            ++significantFound;
        // Leading zero quotient digits are not counted; one digit past significant is all rounded
        // looks at. 2 / 3 to two digits collects "0666" ending at position -3 and rounds to 0.67.
        if (significantFound > std::size_t(significant))
            break;
    }
    return rounded(value.negative, std::move(quotient), last, significant);
}

Decimal FromFloating(long double x, qint64 shift, int significant)
{
    if (x == 0 || !std::isfinite(x))
        return {};
    char text[80];
    // The C library formats |x| in scientific form with significant digits, rounding by its own
    // rules; the sign comes from x afterwards.
    std::snprintf(text, sizeof text, "%.*Le", significant - 1, std::fabs(x));
    // text is "d.ddd...e[+-]xx".
    std::string digits;
    const char *p = text;
    for (; *p && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9')
            digits.push_back(*p);
    }
    const qint64 exponent = *p == 'e' ? std::strtoll(p + 1, nullptr, 10) : 0;
    // The last digit's position: "1.23e+03" gives digits "123" and exponent 3, so 3 - 3 + 1 = 1
    // before the shift, that is 1230.
    const qint64 last = exponent - qint64(digits.size()) + 1 + shift;
    return normalized(x < 0, std::move(digits), last);
}

Approximation Approximate(const Decimal &value)
{
    Approximation a;
    if (value.isZero())
        return a;
    // At most 19 leading digits, since 10^19 - 1 fits in 64 bits; the rest are cut, not rounded,
    // and their count raises the exponent.
    const std::size_t used = std::min<std::size_t>(value.digits.size(), 19);
    quint64 mantissa = 0;
    for (std::size_t i = 0; i < used; ++i)
        mantissa = mantissa * 10 + unsigned(value.digits[i] - '0');
    a.mantissa =
        value.negative ? -static_cast<long double>(mantissa) : static_cast<long double>(mantissa);
    a.exponent = value.exponent + qint64(value.digits.size() - used);
    return a;
}

// One slot per exponent from -Offset to Offset, indexed exponent + Offset.
DecimalSum::DecimalSum()
    : m_positive(std::size_t(2 * Offset + 1)), m_negative(std::size_t(2 * Offset + 1))
{
}

void DecimalSum::add(const Decimal &value)
{
    // In pieces of at most 18 digits, from the last digit up.
    const qint64 n = qint64(value.digits.size());
    qint64 end = n;
    while (end > 0) {
        const qint64 begin = std::max<qint64>(0, end - 18);
        quint64 coefficient = 0;
        for (qint64 i = begin; i < end; ++i)
            coefficient = coefficient * 10 + unsigned(value.digits[std::size_t(i)] - '0');
        // Each piece goes in at the position of its last digit: 20 digits at exponent 0 add digits
        // 2..19 at 0 and digits 0..1 at 18.
        add(value.negative, coefficient, value.exponent + (n - end));
        end = begin;
    }
}

Decimal DecimalSum::value() const
{
    // Each side's sums are settled into base 10^9 limbs (least significant first) whose
    // first digit is at position -Offset, then the smaller side is taken from the larger.
    constexpr quint32 Base = 1000000000u;
    // Enough limbs for every slot position, plus eight for the last partial limb and the carries
    // of large per-slot sums.
    const std::size_t limbCount = std::size_t(2 * Offset + 1) / 9 + 8;
    auto settle = [&](const std::vector<UInt128> &sums) {
        std::vector<quint32> limbs(limbCount, 0);
        for (std::size_t e = 0; e < sums.size(); ++e) {
            if (sums[e] == 0)
                continue;
            // Slot e is position e - Offset, which is digit e % 9 of limb e / 9, so the sum is
            // scaled by 10^(e % 9) and carried up from that limb.
            std::size_t limb = e / 9;
            static constexpr quint32 Powers[] = {1,      10,      100,      1000,     10000,
                                                 100000, 1000000, 10000000, 100000000};
            // sums[e] < 2^127 / 10^9 in any real use; the power is below 10^9.
            UInt128 carry = sums[e] * Powers[e % 9];
            while (carry != 0) {
                carry += limbs[limb];
                limbs[limb] = quint32(carry % Base);
                carry /= Base;
                ++limb;
            }
        }
        return limbs;
    };
    const std::vector<quint32> plus = settle(m_positive);
    const std::vector<quint32> minus = settle(m_negative);
    bool negative = false;
    // The side with the larger top differing limb is the larger and gives the sign; equal sides
    // leave negative false and the result zero.
    for (std::size_t i = limbCount; i-- > 0;) {
        if (plus[i] != minus[i]) {
            negative = minus[i] > plus[i];
            break;
        }
    }
    const std::vector<quint32> &big = negative ? minus : plus;
    const std::vector<quint32> &small = negative ? plus : minus;
    std::string digits(limbCount * 9, '0');
    qint64 borrow = 0;
    for (std::size_t i = 0; i < limbCount; ++i) {
        qint64 v = qint64(big[i]) - qint64(small[i]) - borrow;
        borrow = v < 0 ? 1 : 0;
        v += borrow * qint64(Base);
        for (int k = 0; k < 9; ++k) {
            // Limb i fills digits i x 9 to i x 9 + 8 counted from the end, least significant
            // first, so the last character is at position -Offset.
            digits[digits.size() - 1 - (i * 9 + std::size_t(k))] = char('0' + v % 10);
            v /= 10;
        }
    }
    return normalized(negative, std::move(digits), -Offset);
}

} // namespace Engine
