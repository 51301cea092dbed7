#pragma once
// Writing what the viewer shows as text: a listing as TSV, CSV or JSON, a list of texts
// (the tab captions) and a file's raw text, all as UTF-8.
//
// The writers write through a Utf8Output (utf8output.h). They only read the listing,
// model or raw text they are given, and write rows in display order.
//
// Formats:
// - TSV: a line of column titles, then one line per row, cells separated by tabs, lines
//   ended by LF; backslash, tab, CR and LF inside a cell are written as \\, \t, \r, \n.
// - CSV (RFC 4180): the same lines ended by CR LF, a field quoted when it holds a comma,
//   a quote, CR or LF, quotes inside doubled.
// - JSON: an array with one object per row keyed by column title (a later column of the
//   same title repeats the key), one row per line.
// Lists of texts (the tab captions, the raw text's lines, the problems of a file) are
// written one per line, or as a JSON array.
// Lone UTF-16 surrogates are written as U+FFFD.
//
// Failure: that of the Utf8Output (see there); nothing throws apart from std::bad_alloc.

#include "engine/utf8output.h"

#include <QByteArrayView>
#include <QStringList>
#include <span>
#include <string>
#include <vector>

namespace Engine {

class Listing;
class RawText;
class TableListModel;
struct TableProblem;

enum class OutputFormat
{
    Tsv,
    Csv,
    Json
};

// Writes one list piece by piece, for callers that report progress or may stop between
// pieces: the constructor writes the column titles (JSON: the opening bracket), rows()
// any number of rows at a time, finish() the rest. The listing must outlive the writer
// and stay unchanged meanwhile. WriteList below is the same in one call.
class ListWriter
{
public:
    // With unpadded set, the cells of right-aligned columns are written without the
    // blanks the formatting pass put before them. columns names the columns to write, in
    // their order (empty: all, in the listing's order; columns the listing lacks are left
    // out).
    ListWriter(const Listing &listing, OutputFormat format, Utf8Output &out, bool unpadded = false,
               std::vector<int> columns = {});
    ListWriter(const ListWriter &) = delete;
    ListWriter &operator=(const ListWriter &) = delete;

    // The rows named by rows (file-order indices, in the order they are to be written;
    // indices outside the listing give empty cells). Many rows are written by two
    // threads, each turning every other block of rows into text.
    void rows(std::span<const int> rows);
    void finish();

private:
    // Writes rows to out; anyRow tells whether a row came before (JSON needs a comma).
    void writeRows(std::span<const int> rows, Utf8Output &out, bool anyRow,
                   std::string &scratch) const;
    QByteArrayView cell(int row, int column, std::string &scratch) const;

    const Listing &m_listing;
    const OutputFormat m_format;
    Utf8Output &m_out;
    std::vector<int> m_columns; // the columns written, in order
    std::vector<char> m_trim;   // per column: strip leading blanks
    bool m_anyRow = false;
};

// The columns of listing and the rows named by rows (file-order indices, in the order
// they are to be written; indices outside the listing give empty cells).
void WriteList(const Listing &listing, std::span<const int> rows, OutputFormat format,
               Utf8Output &out);
// Every row the model lists, in display order; unpadded and columns as for ListWriter.
void WriteList(const TableListModel &model, OutputFormat format, Utf8Output &out,
               bool unpadded = false, std::vector<int> columns = {});

// One text per line (TSV and CSV alike), or a JSON array of strings.
void WriteLines(const QStringList &lines, OutputFormat format, Utf8Output &out);
// The file's lines without their terminators, each ended by LF, or a JSON array of them.
void WriteRawText(const RawText &raw, OutputFormat format, Utf8Output &out);

// Problems found in the file fname, in their order: one line each as
// "FILE:LINE: KIND: message" (TSV and CSV alike), or a JSON array of objects with the
// keys "line", "kind", "section" and "message".
void WriteProblems(const std::vector<TableProblem> &problems, const QString &fname,
                   OutputFormat format, Utf8Output &out);

} // namespace Engine
