/*
 * Converts between Windows-1252 bytes and UTF-16, one code unit per byte, so the decoded or
 * encoded result always has the input's length. Only bytes 0x80 to 0x9F need the table. Every
 * other byte maps to the code unit of the same value, in both directions.
 */
#include "vexa32/cp1252.h"

#include <array>

namespace Vexa32 {

namespace {

// Indexed by the byte minus 0x80, so entry k stands for byte 0x80 + k.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

char16_t Cp1252ToUnicode(unsigned char byte)
{
    if (byte >= 0x80 && byte < 0xA0)
        return kHighControls[byte - 0x80];
    return byte;
}

QString DecodeCp1252(QByteArrayView bytes)
{
    QString result(bytes.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(result.data());
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out[i] = Cp1252ToUnicode(static_cast<unsigned char>(bytes[i]));
    return result;
}

QByteArray EncodeCp1252(QStringView text)
{
    QByteArray result(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // A character with no byte, such as one above 0xFF that is not in the table, becomes '?'.
        char byte = '?';
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            byte = static_cast<char>(c);
        } else {
            for (std::size_t k = 0; k < kHighControls.size(); ++k) {
                if (kHighControls[k] == c) {
                    byte = static_cast<char>(0x80 + k);
                    break;
                }
            }
        }
        result[i] = byte;
    }
    return result;
}

} // namespace Vexa32
