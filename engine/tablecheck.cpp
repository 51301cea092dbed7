/*
 * Runs the checker over a whole file and orders what it finds, and maps problem kinds to their
 * report names. Checker::run feeds every line to readLine, then settles each section: lines of
 * sections that no tab lists become unreachable problems, while listed sections get their
 * duplicate names reported and, where a column may show a bad value, a second walk. Sections are
 * found or created by their shown key, so spellings that display alike share one section.
 */
#include "engine/tablecheck.h"

#include "engine/tablechecker.h"
#include "engine/tablefile.h"

#include <algorithm>
#include <cstring>

namespace Engine {

namespace Checking {

std::vector<TableProblem> Checker::run()
{
    // Creating it first puts the section with the empty name at the front of m_sections.
    m_current = &section({}); // the lines before the first header
    forEachLine(m_bytes, m_start,
                [this](qint64 number, QByteArrayView line) { readLine(number, line); });
    bool secondWalk = false;
    for (Section &s : m_sections) {
        if (!s.listable) {
            for (const auto &[number, line] : s.waiting) {
                if (number > 0)
                    unreachable(s, number, line);
            }
            continue;
        }
        for (const RecordNames::Repeat &r : s.names.repeats())
            report(r.line, Kind::DuplicateName, s,
                   QStringLiteral("record %1 has the same name as the record of line %2 in "
                                  "%3")
                       .arg(quoted(r.name), QString::number(r.earlier), sectionPhrase(s)));
        for (Column &c : s.columns) {
            c.showsProblems = mayShowProblem(c);
            s.showsProblemValues = s.showsProblemValues || c.showsProblems;
        }
        secondWalk = secondWalk || s.showsProblemValues;
    }
    if (secondWalk)
        walkShownValues();
    // The sort is stable, so problems with the same line and kind keep the order in which they
    // were reported. Kinds compare by name, not by enum order, so on one line "char-dropped" comes
    // before "no-colon".
    std::stable_sort(
        m_problems.begin(), m_problems.end(), [](const TableProblem &a, const TableProblem &b) {
            if (a.line != b.line)
                return a.line < b.line;
            return std::strcmp(KindNames[std::size_t(a.kind)], KindNames[std::size_t(b.kind)]) < 0;
        });
    return std::move(m_problems);
}

Section &Checker::section(QByteArrayView name)
{
    const std::string_view key = shownKey(name);
    const auto found = m_sectionOf.find(key);
    if (found != m_sectionOf.end())
        return *found->second;
    // m_sections is a deque, so the pointer stored in m_sectionOf stays valid as later sections
    // are added.
    Section &s = m_sections.emplace_back();
    s.name = key;
    s.hash = key == "#";
    m_sectionOf.emplace(key, &s);
    return s;
}

void Checker::report(qint64 line, Kind kind, const Section &s, QString message)
{
    m_problems.push_back({line, kind,
                          decode(QByteArrayView(s.name.data(), qsizetype(s.name.size()))),
                          std::move(message)});
}

} // namespace Checking

using Checking::Checker;
using Checking::KindNames;

QString ProblemKindName(TableProblem::Kind kind)
{
    return QString::fromLatin1(KindNames[static_cast<std::size_t>(kind)]);
}

std::vector<TableProblem> CheckTableBytes(QByteArrayView bytes)
{
    return Checker(bytes).run();
}

std::vector<TableProblem> CheckTableFile(const QString &fname)
{
    const QByteArray bytes = ReadTableFile(fname);
    return CheckTableBytes(bytes);
}

} // namespace Engine
