// The table checker's line scan: headers, field lines and the listing each listed section
// would get, with the problems a single reading can find.
#include "engine/numeric.h"
#include "engine/tablechecker.h"

#include <algorithm>
#include <climits>

namespace Engine::Checking {

// Lines that start with anything but "#", "$", a blank or a tab get no report; an indented line is
// reported only when its first non-blank character is "$".
void Checker::readLine(qint64 number, QByteArrayView line)
{
    if (line.isEmpty())
        return;
    const char first = line[0];
    if (first == '#') {
        header(number, line.sliced(1));
    } else if (first == '$') {
        fieldLine(number, line);
    } else if (first == ' ' || first == '\t') {
        qsizetype i = 1;
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        if (i < line.size() && line[i] == '$')
            ignoredField(number, line.sliced(i));
    }
}

void Checker::header(qint64 number, QByteArrayView text)
{
    // Line numbers start at 1, so 0 means no header has been seen yet; unreachable() uses this to
    // tell which fields came before any header.
    if (m_firstHeader == 0)
        m_firstHeader = number;
    const qsizetype tab = find(text, '\t');
    // The section is named by the text up to the first tab, but endsSections() judges the whole
    // header text.
    const QByteArrayView name = tab < 0 ? text : text.first(tab);
    Section &s = section(name);
    if (!endsSections(text)) {
        s.tabMade = true;
        // For example, "#end " with a trailing blank is not three characters and holds no " end",
        // so it makes a tab even though its trimmed name is "end".
        if (isEndTrimmed(name))
            report(number, Kind::EndNotEnd, s,
                   QStringLiteral("section %1 gets a tab: the header is not read as an "
                                  "end header")
                       .arg(quoted(name)));
        const bool before = name.startsWith(' ');
        const bool after = name.endsWith(' ');
        if (before || after)
            report(number, Kind::SectionBlank, s,
                   QStringLiteral("section %1 %2 with a blank, and so does its tab caption")
                       .arg(quoted(name), before && after ? QStringLiteral("starts and ends")
                                          : before        ? QStringLiteral("starts")
                                                          : QStringLiteral("ends")));
        // On its first tab-making header, a section that is not the hash section replays what it
        // held back, in file order: an entry numbered 0 marks a block start and resets
        // blockHasName, and every other entry is checked as a listed field.
        if (!s.listable && !s.hash) {
            s.listable = true;
            for (const auto &[waitingNumber, line] : s.waiting) {
                if (waitingNumber == 0)
                    s.blockHasName = false;
                else
                    listedField(s, waitingNumber, line, find(line, ':'));
            }
            s.waiting = {};
        }
    }
    // The replay is done before this header's own block starts, so replayed fields stay in their
    // earlier blocks.
    m_current = &s;
    // A section that is still unlisted stores the block start as an entry numbered 0, so that it
    // can be replayed in order later.
    if (s.listable)
        s.blockHasName = false;
    else
        s.waiting.emplace_back(0, QByteArrayView());
}

void Checker::fieldLine(qint64 number, QByteArrayView line)
{
    Section &s = *m_current;
    const qsizetype colon = find(line, ':');
    // A field line without a colon is reported and dropped, whether or not its section is listed.
    if (colon < 0) {
        report(number, Kind::NoColon, s,
               QStringLiteral("line starting with \"$\" has no \":\", so it is ignored "
                              "(%1)")
                   .arg(sectionPhrase(s)));
        return;
    }
    // A colon at the very end of the line gives no warning; only a character other than a blank or
    // a tab right after the colon does.
    if (colon + 1 < line.size() && line[colon + 1] != ' ' && line[colon + 1] != '\t')
        report(number, Kind::CharDropped, s,
               QStringLiteral("field %1 reads %2: the character right after \":\" is "
                              "dropped")
                   .arg(quoted(fieldName(line, colon)), quoted(valueText(line, colon))));
    // Until its section makes a tab, the line is held as a view into the file's bytes, either for
    // a later replay or for an unreachable report.
    if (!s.listable)
        s.waiting.emplace_back(number, line);
    else
        listedField(s, number, line, colon);
}

void Checker::ignoredField(qint64 number, QByteArrayView fromDollar)
{
    const qsizetype colon = find(fromDollar, ':');
    const QString what = colon < 0
                             ? QStringLiteral("this field line")
                             : QStringLiteral("field %1").arg(quoted(fieldName(fromDollar, colon)));
    report(number, Kind::IgnoredField, *m_current,
           QStringLiteral("the line starts with a blank or a tab, so %1 is ignored").arg(what));
}

void Checker::unreachable(const Section &s, qint64 number, QByteArrayView line)
{
    const qsizetype colon = find(line, ':');
    // Lines that reach here through fieldLine() always have a colon; any other line names no field
    // and gets no report.
    if (colon < 0)
        return;
    const QString field = quoted(fieldName(line, colon));
    QString why;
    // The reasons are tried in order: a hash section that made a tab, then the nameless section
    // before any header or with none at all, then the nameless section after one, and last a named
    // section whose every header ended sections.
    if (s.hash && s.tabMade)
        why = QStringLiteral("the tab \"#\" reopens the file instead of listing it");
    else if (s.name.empty() && (m_firstHeader == 0 || number < m_firstHeader))
        why = QStringLiteral("it comes before the first header, and no header without a "
                             "name makes a tab");
    else if (s.name.empty())
        why = QStringLiteral("no header without a name makes a tab");
    else
        why = QStringLiteral("every header of that name is an end header, so no tab has "
                             "it as caption");
    report(number, Kind::Unreachable, s,
           QStringLiteral("field %1 of %2 is never listed: %3").arg(field, sectionPhrase(s), why));
}

void Checker::listedField(Section &s, qint64 number, QByteArrayView line, qsizetype colon)
{
    const QByteArrayView name = trim(line.sliced(1, colon - 1), false);
    const QByteArrayView value = valueBytes(line, colon);
    if (isName(name)) {
        const std::string_view record = recordKey(value);
        s.names.add(record, number);
        ++s.records;
        s.recordName = record;
        s.blockHasName = true;
        return;
    }
    // The column is looked up before the record check, so a field that comes before the first
    // record still adds its column.
    Column &column = columnFor(s, name);
    if (s.records == 0) {
        report(number, Kind::NoRecord, s,
               QStringLiteral("field %1 comes before the first \"$Name:\" of %2: its "
                              "column is added, but no record gets the value")
                   .arg(quoted(name), sectionPhrase(s)));
        return;
    }
    // When a header is followed by fields but no "$Name:", those fields fill the record named in
    // an earlier block.
    if (!s.blockHasName)
        report(number, Kind::ContinuesRecord, s,
               QStringLiteral("field %1 goes into record %2 of an earlier block of %3, as "
                              "this block has no \"$Name:\" before it")
                   .arg(quoted(name), quoted(s.recordName), sectionPhrase(s)));
    // A lastRecord equal to the current record count means this record has already set the field.
    if (column.lastRecord == s.records)
        report(number, Kind::DuplicateField, s,
               QStringLiteral("record %1 already has field %2 from line %3; this later "
                              "value wins")
                   .arg(quoted(s.recordName), quoted(name), QString::number(column.lastLine)));
    column.lastRecord = s.records;
    column.lastLine = number;

    const QStringView text = decodeValue(value);
    // A numeric value right-aligns the column and raises its tag to the most decimal places seen,
    // kept within int. An empty value marks the column neither way.
    if (IsNumeric(text)) {
        column.rightAligned = true;
        column.tag =
            std::max<qsizetype>(column.tag, std::min<qsizetype>(DecimalPlaces(text), INT_MAX));
    } else if (!text.isEmpty()) {
        column.textValue = true;
    }
    // The longest value and the longest whole part are what mayShowProblem() later judges.
    column.longest = std::max(column.longest, text.size());
    column.longestWhole = std::max(column.longestWhole, m_valueWhole);
}

Column &Checker::columnFor(Section &s, QByteArrayView name)
{
    // Fields mostly come in the same order in every record.
    const std::string_view key = shownKey(name);
    // The column after the last one used is tried first: in records holding A, B and C, after A
    // (index 0) nextColumn is 1, so B matches without a map lookup.
    if (s.nextColumn < int(s.columns.size()) &&
        sameBytes(s.columns[std::size_t(s.nextColumn)].title, key))
        return s.columns[std::size_t(s.nextColumn++)];
    // A title not seen before gets the next free index, and its column is appended at that same
    // index.
    const auto [found, added] = s.columnOf.try_emplace(key, int(s.columns.size()));
    if (added) {
        s.columns.emplace_back();
        s.columns.back().title = key;
    }
    // Whether the column was found by position or through the map, the next field is first tried
    // against the column that follows it.
    s.nextColumn = found->second + 1;
    return s.columns[std::size_t(found->second)];
}
} // namespace Engine::Checking
