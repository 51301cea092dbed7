/*
 * Writes listings, lists of texts, raw text lines and problems as TSV, CSV or JSON through a
 * Utf8Output. ListWriter settles the columns and writes the title line in its constructor; rows()
 * may be called any number of times, and finish() closes a JSON array, so calls must come in that
 * order. m_anyRow carries over between rows() calls so that each JSON object after the first is
 * preceded by a comma. Large row spans are split into blocks that two threads turn into text in
 * private buffers, which are then written in order.
 */
#include "engine/tablewriter.h"

#include "engine/rawtext.h"
#include "engine/tablecheck.h"
#include "engine/tablemodel.h"
#include "engine/tabletext.h"
#include "engine/twothreads.h"

#include <algorithm>
#include <array>
#include <string>

namespace Engine {

namespace {

// A JSON array of count items, one per line; item(i) writes item i.
template <typename Item>
void WriteArray(std::size_t count, Utf8Output &out, Item &&item)
{
    ArrayLines array(out);
    for (std::size_t i = 0; i < count; ++i) {
        array.next();
        item(i);
    }
    array.close();
}

// The text without its leading blanks (a right-aligned cell without its padding).
QByteArrayView trimmedStart(QByteArrayView text)
{
    qsizetype blanks = 0;
    // Only spaces are stripped: "   42" gives "42", and a cell of blanks alone gives an empty
    // view.
    while (blanks < text.size() && text[blanks] == ' ')
        ++blanks;
    return text.sliced(blanks);
}

} // namespace

ListWriter::ListWriter(const Listing &listing, OutputFormat format, Utf8Output &out, bool unpadded,
                       std::vector<int> columns)
    : m_listing(listing), m_format(format), m_out(out), m_columns(std::move(columns))
{
    const int count = listing.columnCount();
    // m_trim is indexed by listing column, not by position in m_columns, so cell() can look it up
    // by column number.
    m_trim.resize(static_cast<std::size_t>(count));
    for (int c = 0; c < count; ++c)
        m_trim[static_cast<std::size_t>(c)] = unpadded && listing.column(c).rightAligned;
    if (m_columns.empty()) {
        for (int c = 0; c < count; ++c)
            m_columns.push_back(c);
    }
    // Runs after the default is filled in: for a three-column listing, columns {2, 7, -1} leaves
    // {2}.
    std::erase_if(m_columns, [count](int c) { return c < 0 || c >= count; });
    // JSON has no title line; the titles become the keys of each row object.
    if (format == OutputFormat::Json) {
        out.byte('[');
        return;
    }
    const bool csv = format == OutputFormat::Csv;
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        if (i > 0)
            out.byte(csv ? ',' : '\t');
        if (csv)
            out.csvField(listing.column(m_columns[i]).title);
        else
            out.text(listing.column(m_columns[i]).title, true);
    }
    out.bytes(csv ? "\r\n" : "\n");
}

QByteArrayView ListWriter::cell(int row, int column, std::string &scratch) const
{
    const QByteArrayView text = m_listing.shownBytes(row, column, scratch);
    return m_trim[static_cast<std::size_t>(column)] ? trimmedStart(text) : text;
}

void ListWriter::writeRows(std::span<const int> rows, Utf8Output &out, bool anyRow,
                           std::string &scratch) const
{
    if (m_format == OutputFormat::Json) {
        // One object per line, as WriteArray writes its items.
        for (const int source : rows) {
            // The first object gets "\n{" and each later one ",\n{", so every object sits on its
            // own line and finish() only adds the closing line.
            out.bytes(anyRow ? ",\n{" : "\n{");
            anyRow = true;
            for (std::size_t i = 0; i < m_columns.size(); ++i) {
                const int c = m_columns[i];
                if (i > 0)
                    out.byte(',');
                out.jsonString(m_listing.column(c).title);
                out.byte(':');
                out.jsonUtf8(cell(source, c, scratch));
            }
            out.byte('}');
        }
        return;
    }
    const bool csv = m_format == OutputFormat::Csv;
    // Rows in sorted order are all over memory: their cells are asked for ahead of time.
    constexpr std::size_t EndsAhead = 16;
    constexpr std::size_t CellsAhead = 8;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int source = rows[i];
        // Rows near the end of the span get no prefetch, since nothing lies that far ahead of
        // them.
        if (i + EndsAhead < rows.size())
            m_listing.prefetchEnds(rows[i + EndsAhead]);
        if (i + CellsAhead < rows.size())
            m_listing.prefetchCells(rows[i + CellsAhead]);
        for (std::size_t i = 0; i < m_columns.size(); ++i) {
            const int c = m_columns[i];
            if (i > 0)
                out.byte(csv ? ',' : '\t');
            if (csv) {
                out.csvUtf8(cell(source, c, scratch));
                continue;
            }
            // A right-aligned cell's padding goes out as it is, not copied first.
            qsizetype blanks = 0;
            const QByteArrayView text = m_listing.shownBytes(source, c, blanks, scratch);
            // With trimming on, both the separately counted padding and any leading blanks in text
            // are dropped.
            if (m_trim[static_cast<std::size_t>(c)]) {
                out.utf8Text(trimmedStart(text), true);
            } else {
                out.blanks(std::size_t(blanks));
                out.utf8Text(text, true);
            }
        }
        out.bytes(csv ? "\r\n" : "\n");
    }
}

void ListWriter::rows(std::span<const int> rows)
{
    constexpr std::size_t BlockRows = 32768;
    std::string scratch;
    // Under 65536 rows are written on the calling thread. With 100000 rows, round one writes rows
    // 0 to 65535 as two 32768-row blocks, and round two writes 32768 rows and then the remaining
    // 1696.
    if (rows.size() < 2 * BlockRows) {
        writeRows(rows, m_out, m_anyRow, scratch);
        // Stays false after an empty span, so the next JSON row gets no leading comma.
        m_anyRow = m_anyRow || !rows.empty();
        return;
    }
    // Each thread writes its block into a buffer of its own; the buffers go out in order.
    std::vector<char> first;
    std::vector<char> second;
    const auto into = [](std::vector<char> &buffer) {
        return [&buffer](const char *data, std::size_t size) {
            buffer.insert(buffer.end(), data, data + size);
            return true;
        };
    };
    Utf8Output firstOut(into(first));
    Utf8Output secondOut(into(second));
    std::string otherScratch;
    // Rounds stop once m_out reports a failure, so no further blocks are formatted.
    for (std::size_t at = 0; at < rows.size() && m_out.ok(); at += 2 * BlockRows) {
        const std::span<const int> a = rows.subspan(at, std::min(BlockRows, rows.size() - at));
        const std::span<const int> b =
            rows.subspan(at + a.size(), std::min(BlockRows, rows.size() - at - a.size()));
        first.clear();
        second.clear();
        // Only the first block depends on earlier rows for its comma; the second always follows
        // the first block's rows.
        const bool anyBefore = m_anyRow;
        RunOnTwoThreads(
            [&] {
                writeRows(a, firstOut, anyBefore, scratch);
                // Flushing puts all of the block's text in its buffer before the buffer is copied
                // to m_out.
                firstOut.flush();
            },
            [&] {
                writeRows(b, secondOut, true, otherScratch);
                secondOut.flush();
            });
        // The first buffer goes out before the second, so the output keeps the order of rows.
        m_out.bytes(first.data(), first.size());
        m_out.bytes(second.data(), second.size());
        m_anyRow = true;
    }
}

void ListWriter::finish()
{
    if (m_format == OutputFormat::Json)
        m_out.bytes(m_anyRow ? "\n]\n" : "]\n");
}

void WriteList(const Listing &listing, std::span<const int> rows, OutputFormat format,
               Utf8Output &out)
{
    ListWriter writer(listing, format, out);
    writer.rows(rows);
    writer.finish();
}

void WriteList(const TableListModel &model, OutputFormat format, Utf8Output &out, bool unpadded,
               std::vector<int> columns)
{
    std::vector<int> rows(static_cast<std::size_t>(model.rowCount()));
    // Maps each display row to its file-order row, so the writer follows the model's current
    // order.
    for (std::size_t r = 0; r < rows.size(); ++r)
        rows[r] = model.sourceRow(static_cast<int>(r));
    ListWriter writer(model.listing(), format, out, unpadded, std::move(columns));
    writer.rows(rows);
    writer.finish();
}

void WriteLines(const QStringList &lines, OutputFormat format, Utf8Output &out)
{
    if (format != OutputFormat::Json) {
        for (const QString &line : lines) {
            out.text(line);
            out.byte('\n');
        }
        return;
    }
    WriteArray(std::size_t(lines.size()), out,
               [&](std::size_t i) { out.jsonString(lines[qsizetype(i)]); });
}

void WriteRawText(const RawText &raw, OutputFormat format, Utf8Output &out)
{
    const qsizetype count = raw.lineCount();
    if (format != OutputFormat::Json) {
        raw.forEachLine(0, count - 1, [&](qsizetype, QByteArrayView bytes) {
            // Each line is decoded on its own with the encoding the raw text was read in.
            out.text(Decode(bytes, raw.isUtf8()));
            out.byte('\n');
            return true;
        });
        return;
    }
    ArrayLines array(out);
    raw.forEachLine(0, count - 1, [&](qsizetype, QByteArrayView bytes) {
        array.next();
        out.jsonString(Decode(bytes, raw.isUtf8()));
        return true;
    });
    array.close();
}

void WriteProblems(const std::vector<TableProblem> &problems, const QString &fname,
                   OutputFormat format, Utf8Output &out)
{
    if (format != OutputFormat::Json) {
        for (const TableProblem &p : problems) {
            out.text(fname);
            out.byte(':');
            // The line number is written as plain decimal, as in "data.tbl:12: KIND: message".
            out.bytes(std::to_string(p.line).c_str());
            out.bytes(": ");
            out.text(ProblemKindName(p.kind));
            out.bytes(": ");
            out.text(p.message);
            out.byte('\n');
        }
        return;
    }
    WriteArray(problems.size(), out, [&](std::size_t i) {
        const TableProblem &p = problems[i];
        out.bytes("{\"line\":");
        out.bytes(std::to_string(p.line).c_str());
        out.bytes(",\"kind\":");
        out.jsonString(ProblemKindName(p.kind));
        out.bytes(",\"section\":");
        out.jsonString(p.section);
        out.bytes(",\"message\":");
        out.jsonString(p.message);
        out.byte('}');
    });
}

} // namespace Engine
