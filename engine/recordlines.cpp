/*
 * Walks the raw lines once. Each header line decides whether the asked section is on, and the
 * $Name: lines inside it are counted until the wanted one.
 */
#include "engine/recordlines.h"

#include "engine/tabletext.h"

namespace Engine {

namespace {

bool isBlank(char c)
{
    // The blanks trimmed around a field name are spaces and NUL bytes only.
    return c == ' ' || c == '\0';
}

// A field line whose trimmed field name is "Name".
bool isNameLine(QByteArrayView line)
{
    if (line.isEmpty() || line[0] != '$')
        return false;
    const qsizetype colon = line.indexOf(':');
    if (colon < 0)
        return false;
    // Trims between the $ and the colon, so "$ Name :x" names "Name".
    qsizetype begin = 1;
    qsizetype end = colon;
    while (begin < end && isBlank(line[begin]))
        ++begin;
    while (end > begin && isBlank(line[end - 1]))
        --end;
    return line.sliced(begin, end - begin) == QByteArrayView("Name");
}

} // namespace

std::optional<qsizetype> RecordLine(const RawText &raw, const QString &section, int recordIndex)
{
    if (recordIndex < 0)
        return std::nullopt;
    // An empty section is on from the first line, as lines before any header belong to "".
    bool inSection = section.isEmpty();
    int seen = 0;
    std::optional<qsizetype> found;
    raw.forEachLine(0, raw.lineCount() - 1, [&](qsizetype i, QByteArrayView line) {
        if (line.isEmpty())
            return true;
        if (line[0] == '#') {
            QByteArrayView name = line.sliced(1);
            const qsizetype tab = name.indexOf('\t');
            if (tab >= 0)
                name = name.first(tab);
            // Every header decides again, so a later block of the same section counts on from the
            // earlier ones.
            inSection = Decode(name, raw.isUtf8()) == section;
        } else if (inSection && isNameLine(line)) {
            if (seen == recordIndex)
                found = i;
            ++seen;
        }
        // Returning false stops the walk at the line found.
        return !found;
    });
    return found;
}

} // namespace Engine
