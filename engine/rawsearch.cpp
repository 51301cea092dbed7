/*
 * Finds the next line holding a text, case-blind, from a given line round to the start. A text of
 * ASCII characters only is matched on the raw line bytes with an ASCII fold; any other text is
 * matched on each decoded line through Needle.
 */
#include "engine/rawsearch.h"

#include "engine/rowfilter.h"
#include "engine/tabletext.h"

#include <string>

namespace Engine {

namespace {

// Folds only A to Z, e.g. 'Q' (81) becomes 'q' (113); every other byte, including bytes of 0x80
// and above, stays as it is.
char lowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
}

bool foundInBytes(QByteArrayView line, const std::string &needle)
{
    return FoldedContains(line.data(), line.size(), needle.data(),
                          static_cast<qsizetype>(needle.size()),
                          [](char c) { return lowerAscii(c); });
}

} // namespace

std::optional<qsizetype> FindLine(const RawText &raw, QStringView text, qsizetype from)
{
    const qsizetype lines = raw.lineCount();
    if (text.isEmpty() || lines == 0)
        return std::nullopt;
    if (from < 0 || from >= lines)
        from = 0;

    // bytes is the folded needle and is searched only while ascii stays true; the 0x7F mask keeps
    // each unit to one byte.
    bool ascii = true;
    std::string bytes;
    for (const QChar c : text) {
        ascii = ascii && c.unicode() < 0x80;
        bytes.push_back(lowerAscii(char(c.unicode() & 0x7F)));
    }
    const Needle needle(text);
    std::optional<qsizetype> found;
    auto look = [&](qsizetype line, QByteArrayView lineBytes) {
        if (ascii ? foundInBytes(lineBytes, bytes)
                  : needle.foundIn(Decode(lineBytes, raw.isUtf8())))
            found = line;
        // Returning false stops forEachLine at the first line that holds the text.
        return !found;
    };
    // From the line from on, then round from the start.
    raw.forEachLine(from, lines - 1, look);
    // With from at 0 the second walk gets last -1 and visits nothing.
    if (!found)
        raw.forEachLine(0, from - 1, look);
    return found;
}

} // namespace Engine
