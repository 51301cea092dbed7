/*
 * Writes the statistics of every column, or the value counts of one column, for the given rows to
 * a Utf8Output, as tab-separated text with a title line or as a JSON array through ArrayLines.
 * WriteColumnStats turns each column's figures into ten optional text fields that both formats
 * share.
 */
#include "engine/statswriter.h"

#include "engine/columnstats.h"
#include "engine/valuefrequencies.h"

#include <optional>
#include <string>

namespace Engine {

namespace {

// Writes n in decimal, as std::to_string spells it, with no padding.
void number(qint64 n, Utf8Output &out)
{
    out.bytes(std::to_string(n).c_str());
}

} // namespace

void WriteColumnStats(const Listing &listing, std::span<const int> rows, OutputFormat format,
                      Utf8Output &out)
{
    // Keys[0] titles the column; Keys[k + 1] names fields[k], so the two arrays must stay in step:
    // fields[4] is "min", fields[9] is "stdev".
    static const char *const Keys[] = {"column", "values", "empty", "numeric", "distinct", "min",
                                       "max",    "sum",    "mean",  "median",  "stdev"};
    const bool json = format == OutputFormat::Json;
    std::optional<ArrayLines> array;
    if (json) {
        array.emplace(out);
    } else {
        for (std::size_t k = 0; k < std::size(Keys); ++k) {
            out.bytes(k ? "\t" : "");
            out.bytes(Keys[k]);
        }
        out.byte('\n');
    }
    for (int column = 0; column < listing.columnCount(); ++column) {
        const ColumnStats stats = *ComputeColumnStats(listing, column, rows);
        const NumericFigures *f = stats.figures ? &*stats.figures : nullptr;
        // The fields after the title, as text; nullopt for an empty one.
        std::optional<std::string> fields[10] = {
            std::to_string(stats.values), std::to_string(stats.empty),
            std::to_string(stats.numeric), std::to_string(stats.distinct)};
        // Without figures, fields 4 to 9 stay nullopt.
        if (f) {
            fields[4] = PlainText(f->min);
            fields[5] = PlainText(f->max);
            fields[6] = PlainText(f->sum);
            fields[7] = PlainText(f->mean);
            fields[8] = PlainText(f->median);
            // stdev can be unset while the other figures exist, which leaves only fields[9] empty.
            if (f->stdev)
                fields[9] = PlainText(*f->stdev);
        }
        const QString &title = listing.column(column).title;
        if (!json) {
            out.text(title, true);
            // Each field is preceded by a tab even when empty, so columns stay aligned: a column
            // without numbers ends in six bare tabs.
            for (const std::optional<std::string> &field : fields) {
                out.byte('\t');
                if (field)
                    out.bytes(field->c_str());
            }
            out.byte('\n');
            continue;
        }
        array->next();
        out.bytes("{\"column\":");
        out.jsonString(title);
        for (std::size_t k = 0; k < std::size(fields); ++k) {
            out.bytes(",\"");
            out.bytes(Keys[k + 1]);
            out.bytes("\":");
            // Counts, mean and deviation are numbers; the exact figures strings.
            const bool quoted = k >= 4 && k != 7 && k != 9;
            if (!fields[k]) {
                out.bytes("null");
            } else {
                out.bytes(quoted ? "\"" : "");
                out.bytes(fields[k]->c_str());
                out.bytes(quoted ? "\"" : "");
            }
        }
        out.byte('}');
    }
    // Only the JSON branch opened an array, so only then is there one to close.
    if (array)
        array->close();
}

void WriteValueFrequencies(const Listing &listing, int column, std::span<const int> rows,
                           OutputFormat format, Utf8Output &out)
{
    const ValueFrequencies frequencies = CountValues(listing, column, rows);
    if (format != OutputFormat::Json) {
        out.bytes("value\tcount\tshare\n");
        for (const ValueFrequency &v : frequencies.values) {
            // The value is read back from the row that the frequency entry names.
            const QByteArrayView value = listing.storedBytes(v.row, column);
            // An empty value would leave nothing before the tab, so it gets a visible placeholder;
            // the JSON branch writes it as it is.
            if (value.isEmpty())
                out.bytes("(none)");
            else
                out.utf8Text(value, true);
            out.byte('\t');
            number(v.count, out);
            out.byte('\t');
            out.bytes(ShareText(v.count, frequencies.rows).c_str());
            out.byte('\n');
        }
        return;
    }
    ArrayLines array(out);
    for (const ValueFrequency &v : frequencies.values) {
        array.next();
        out.bytes("{\"value\":");
        out.jsonUtf8(listing.storedBytes(v.row, column));
        out.bytes(",\"count\":");
        number(v.count, out);
        out.bytes(",\"share\":");
        out.bytes(ShareText(v.count, frequencies.rows).c_str());
        out.byte('}');
    }
    array.close();
}

} // namespace Engine
