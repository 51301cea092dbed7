// tbldump: prints what the table viewer shows for a table file, on the same engine.
//
//   tbldump [--sort N] [--csv|--json] FILE          the tab captions opening FILE builds
//   tbldump [--sort [-]N [--by-value]] [--where EXPR] [--columns LIST] [--plain]
//           [--csv|--json] FILE CAPTION             the list that clicking tab CAPTION shows
//   tbldump --check [--json] FILE                   where the reader may surprise the author
//   tbldump --diff [--json] OLD NEW [CAPTION]       what differs between two table files
//   tbldump --stats [--where EXPR] [--json] FILE CAPTION   statistics of each column of the list
//   tbldump --freq N [--sort [-]N [--by-value]] [--where EXPR] [--json] FILE CAPTION
//                                                   the values of column N, counted
//
// Exit status: 0 done (with --check: no problems; with --diff: the files do not differ),
// 1 a file cannot be read or the output cannot be written (one line on stderr), 2 wrong
// usage (one line saying what is wrong, and where help is), 3 with --check: problems
// found; with --diff: the files differ.

#include "engine/headlesswindow.h"
#include "engine/loadertexts.h"
#include "engine/rawtext.h"
#include "engine/rowcondition.h"
#include "engine/sortorder.h"
#include "engine/statswriter.h"
#include "engine/tablecheck.h"
#include "engine/tablediff.h"
#include "engine/tablediffwriter.h"
#include "engine/tablefile.h"
#include "engine/tableloader.h"
#include "engine/tablewriter.h"
#include "engine/utf8output.h"

#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <optional>

using namespace Engine;

namespace {

// Printed unchanged by --help, and every error message points here through 'tbldump --help'.
// parseArguments enforces the option combinations it describes, and the exit codes below match its
// last paragraph.
constexpr const char *Usage =
    "Usage: tbldump [--sort N] [--csv | --json] FILE [CAPTION]\n"
    "       tbldump [--sort [-]N [--by-value]] [--where EXPR] [--columns LIST] [--plain]\n"
    "               [--csv | --json] FILE CAPTION\n"
    "       tbldump --check [--json] FILE\n"
    "       tbldump --diff [--json] OLD NEW [CAPTION]\n"
    "       tbldump --stats [--where EXPR] [--json] FILE CAPTION\n"
    "       tbldump --freq N [--sort [-]N [--by-value]] [--where EXPR] [--json] FILE CAPTION\n"
    "\n"
    "Prints what the table viewer shows for the table file FILE.\n"
    "  FILE          the tab captions that opening FILE builds, one per line,\n"
    "                \"<Unparsed contents>\" first.\n"
    "  FILE CAPTION  the list shown when the tab CAPTION is clicked: a line of column\n"
    "                titles, then one line per row in display order, cells as shown,\n"
    "                separated by tabs. Backslash, tab, CR and LF inside a cell are\n"
    "                written as \\\\, \\t, \\r and \\n. CAPTION \"<Unparsed contents>\"\n"
    "                prints the file's text.\n"
    "Options:\n"
    "  --sort N      click the header of column N (1 = Name) before opening the file.\n"
    "  --sort -N     sort by column N in descending order instead.\n"
    "  --by-value    with --sort: sort by the values as read, numbers by the number\n"
    "                they denote, then the other texts, empty cells last (also when\n"
    "                descending); equal keys keep the list's order.\n"
    "  --where EXPR  list only the rows that meet EXPR, conditions on the values as\n"
    "                read joined with \"and\": COLUMN OP VALUE with OP one of = != (by\n"
    "                value when both are numbers, else exact text), < <= > >= (numbers\n"
    "                only), ~ !~ (contains, ignoring case), or COLUMN is empty. Column\n"
    "                titles with blanks and texts in double quotes, e.g.\n"
    "                'Crew > 40 and Class = Escort'. Cells keep the padding of the\n"
    "                whole section.\n"
    "  --columns LIST  write only the columns named, titles or numbers from 1,\n"
    "                separated by commas, in that order.\n"
    "  --plain       write right-aligned cells without their padding blanks.\n"
    "  --csv         write the list as CSV (RFC 4180) instead.\n"
    "  --json        write JSON instead: the list as an array with one object per row\n"
    "                in display order, keyed by column title, cells as shown; the tab\n"
    "                captions and the raw text's lines as arrays of strings.\n"
    "  --check       list where the viewer reads FILE differently from what its author\n"
    "                may have meant, one problem per line as FILE:LINE: KIND: message,\n"
    "                sorted by line; with --json an array of objects with the keys\n"
    "                \"line\", \"kind\", \"section\" and \"message\".\n"
    "  --diff OLD NEW [CAPTION]\n"
    "                what differs between the table files OLD and NEW, section by\n"
    "                section (only CAPTION when given), records matched by name, values\n"
    "                as read: for each section that differs a line \"@@ CAPTION\", then\n"
    "                \"- NAME\" for each record only OLD has, \"~ NAME: FIELD: OLD -> NEW\"\n"
    "                for each changed field, \"+ NAME\" for each record only NEW has.\n"
    "                Names and values are escaped as in lists; an empty value is\n"
    "                written \"(none)\". With --json: an array with one object per\n"
    "                difference (\"section\", \"change\", \"name\", \"occurrence\", and\n"
    "                \"field\", \"old\", \"new\" for a changed field).\n"
    "  --stats FILE CAPTION\n"
    "                statistics of each column of the list, in column order, Name\n"
    "                first: a title line, then per column its title, values (non-empty\n"
    "                cells), empty, numeric, distinct (different non-empty values, as\n"
    "                text), and of its numeric values min, max, sum, mean, median and\n"
    "                stdev (sample deviation), separated by tabs. Values count as read,\n"
    "                before the list pads them; a value is numeric when the list would\n"
    "                right-align it for it (\"1,250,000\" is 1250000). min, max, sum and\n"
    "                median are exact plain decimals, mean and stdev have at least 15\n"
    "                significant digits. A column without numbers, or with one beyond\n"
    "                1e1000 or finer than 1e-1000, leaves the last six empty (stdev also\n"
    "                with one number). With --json an array of objects with those keys.\n"
    "  --freq N FILE CAPTION\n"
    "                the distinct values of column N (1 = Name) as read: a title line,\n"
    "                then value, count and share (percent of the listed rows, one\n"
    "                decimal), most frequent first, ties in list order (after --sort);\n"
    "                an empty value is written \"(none)\". With --json an array of\n"
    "                objects with the keys \"value\", \"count\" and \"share\".\n"
    "  --help        show this help.\n"
    "  --version     show the program's version.\n"
    "Output is UTF-8. Exit status: 0 done (--check: no problems, --diff: no\n"
    "differences), 1 a file cannot be read or the output cannot be written, 2 wrong\n"
    "usage, 3 --check found problems or the files differ (--diff).\n";

// ExitProblems and ExitDiffers share 3. --check and --diff never run together, so the value is
// read by mode.
constexpr int ExitDone = 0;
constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;
constexpr int ExitProblems = 3;
constexpr int ExitDiffers = 3;

// Writes one line plus a pointer to the help on stderr, in the local 8-bit encoding. It returns 2
// so callers can set exitCode, or return from dump, in one statement.
int usageError(const QString &message)
{
    std::fprintf(stderr, "tbldump: %s\nTry 'tbldump --help'.\n", message.toLocal8Bit().constData());
    return ExitUsage;
}

// What the command line asks for, once it has been found sound.
struct Request
{
    // The sign picks the direction: --sort 3 is column 3 ascending, --sort -3 is column 3
    // descending. 0 is refused during parsing and never gets here.
    std::optional<int> sortColumn; // from 1; negative: descending
    bool byValue = false;
    std::vector<RowCondition> conditions;
    // Kept as text because titles can only be matched once the section's listing is loaded.
    QStringList columns; // as given to --columns
    bool plain = false;
    // Tab-separated text unless --csv or --json was given.
    Engine::OutputFormat format = Engine::OutputFormat::Tsv;
    QString fname;
    // When absent, the tab captions are printed instead of a list.
    std::optional<QString> caption;
    bool check = false;
    // With --diff: fname is the old file, newFname the new one.
    bool diff = false;
    QString newFname;
    // With --stats: the statistics of the list's columns; with --freq: the values of this
    // column (counted from 0).
    bool stats = false;
    // For example, --freq 2 is stored as 1.
    std::optional<int> freqColumn;
};

// Parses the arguments (without the program name). Returns the request, or sets exitCode
// when the run ends here: help or version printed, or wrong usage reported.
std::optional<Request> parseArguments(const QStringList &arguments, int &exitCode)
{
    // Options given a value name take the next argument as their value; the others are flags.
    QCommandLineParser parser;
    const QCommandLineOption help(QStringLiteral("help"));
    const QCommandLineOption version(QStringLiteral("version"));
    const QCommandLineOption csv(QStringLiteral("csv"));
    const QCommandLineOption json(QStringLiteral("json"));
    const QCommandLineOption sort(QStringLiteral("sort"), QString(), QStringLiteral("N"));
    const QCommandLineOption check(QStringLiteral("check"));
    const QCommandLineOption diff(QStringLiteral("diff"));
    const QCommandLineOption byValue(QStringLiteral("by-value"));
    const QCommandLineOption where(QStringLiteral("where"), QString(), QStringLiteral("EXPR"));
    const QCommandLineOption columns(QStringLiteral("columns"), QString(), QStringLiteral("LIST"));
    const QCommandLineOption plain(QStringLiteral("plain"));
    const QCommandLineOption stats(QStringLiteral("stats"));
    const QCommandLineOption freq(QStringLiteral("freq"), QString(), QStringLiteral("N"));
    parser.addOptions(
        {help, version, csv, json, sort, check, diff, byValue, where, columns, plain, stats, freq});

    // The parser wants the program name first.
    if (!parser.parse(QStringList{QStringLiteral("tbldump")} + arguments)) {
        // The parser reports unknown names without dashes. A one-letter name came as a short
        // option, so an unknown -q is shown as '-q' and an unknown --quiet as '--quiet'.
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty()) {
            const QString dashes =
                unknown.first().size() > 1 ? QStringLiteral("--") : QStringLiteral("-");
            exitCode =
                usageError(QStringLiteral("unknown option '%1%2'").arg(dashes, unknown.first()));
            return std::nullopt;
        }
        // The parser's own text, such as "Missing value after '--sort'.", as one clause.
        QString message = parser.errorText();
        // The final full stop is dropped and the first letter lowered so the text reads as a
        // clause after 'tbldump: '. The emptiness check keeps message[0] from indexing an empty
        // string.
        if (message.endsWith(u'.'))
            message.chop(1);
        if (!message.isEmpty())
            message[0] = message[0].toLower();
        exitCode = usageError(message);
        return std::nullopt;
    }
    // --help and --version win over every check below, though not over parse errors, which were
    // reported above. Both end the run with 0.
    if (parser.isSet(help)) {
        std::fputs(Usage, stdout);
        exitCode = ExitDone;
        return std::nullopt;
    }
    if (parser.isSet(version)) {
        std::printf("tbldump %d.%d.%d\n", ROWLENS_VERSION_MAJOR, ROWLENS_VERSION_MINOR,
                    ROWLENS_VERSION_PATCH);
        exitCode = ExitDone;
        return std::nullopt;
    }

    Request request;
    if (parser.isSet(sort)) {
        bool ok = false;
        // toInt rejects text that is not a whole number. 0 is refused because columns count from
        // 1, while any negative number is taken as a descending sort.
        const int n = parser.value(sort).toInt(&ok);
        if (!ok || n == 0) {
            exitCode = usageError(
                QStringLiteral("--sort needs a column number of 1 or more (-N: descending)"));
            return std::nullopt;
        }
        request.sortColumn = n;
    }
    // --by-value only changes how a sort compares, so it is refused without --sort.
    if (parser.isSet(byValue) && !parser.isSet(sort)) {
        exitCode = usageError(QStringLiteral("--by-value goes with --sort"));
        return std::nullopt;
    }
    request.byValue = parser.isSet(byValue);
    if (parser.isSet(where)) {
        // The condition parser's own error text follows '--where: '.
        const ConditionParse parsed = ParseConditions(parser.value(where));
        if (!parsed.ok()) {
            exitCode = usageError(QStringLiteral("--where: ") + parsed.error);
            return std::nullopt;
        }
        request.conditions = parsed.conditions;
    }
    if (parser.isSet(columns)) {
        // Entries are trimmed, so 'Name, Crew' works. An empty entry is refused, as in
        // 'Name,,Crew', a trailing comma or an empty LIST, since splitting an empty string still
        // yields one empty entry.
        request.columns = parser.value(columns).split(u',');
        for (QString &column : request.columns)
            column = column.trimmed();
        if (request.columns.contains(QString())) {
            exitCode = usageError(QStringLiteral("--columns needs column titles or numbers "
                                                 "separated by commas"));
            return std::nullopt;
        }
    }
    request.plain = parser.isSet(plain);
    // The options that shape a section's list.
    const bool shaping = parser.isSet(byValue) || parser.isSet(where) || parser.isSet(columns) ||
                         parser.isSet(plain) || (request.sortColumn && *request.sortColumn < 0);
    // Format exclusivity is checked before any mode is chosen, so this message comes the same way
    // in every mode.
    if (parser.isSet(csv) && parser.isSet(json)) {
        exitCode = usageError(QStringLiteral("--csv and --json exclude each other"));
        return std::nullopt;
    }
    if (parser.isSet(csv))
        request.format = Engine::OutputFormat::Csv;
    if (parser.isSet(json))
        request.format = Engine::OutputFormat::Json;

    const QStringList positional = parser.positionalArguments();
    // --stats and --freq are handled first and return from this block. Each needs exactly a file
    // and a caption, and accepts --where, --json and, for --freq only, --sort.
    if (parser.isSet(stats) || parser.isSet(freq)) {
        const QString name =
            parser.isSet(stats) ? QStringLiteral("--stats") : QStringLiteral("--freq");
        if (parser.isSet(stats) && parser.isSet(freq)) {
            exitCode = usageError(QStringLiteral("--stats and --freq exclude each other"));
            return std::nullopt;
        }
        if (parser.isSet(check) || parser.isSet(diff)) {
            exitCode = usageError(
                QStringLiteral("%1 and %2 exclude each other")
                    .arg(parser.isSet(check) ? QStringLiteral("--check") : QStringLiteral("--diff"),
                         name));
            return std::nullopt;
        }
        if (parser.isSet(csv)) {
            exitCode = usageError(QStringLiteral("%1 writes text or --json, not --csv").arg(name));
            return std::nullopt;
        }
        if (parser.isSet(stats) && parser.isSet(sort)) {
            exitCode = usageError(QStringLiteral("--sort does not apply to --stats"));
            return std::nullopt;
        }
        if (parser.isSet(columns) || parser.isSet(plain)) {
            exitCode =
                usageError(QStringLiteral("%1 takes --where, not --columns or --plain").arg(name));
            return std::nullopt;
        }
        if (parser.isSet(freq)) {
            bool ok = false;
            const int n = parser.value(freq).toInt(&ok);
            if (!ok || n < 1) {
                exitCode = usageError(QStringLiteral("--freq needs a column number of 1 or more"));
                return std::nullopt;
            }
            // --freq 1 is the Name column, index 0. Its upper bound can only be checked in dump,
            // once the list is loaded.
            request.freqColumn = n - 1;
        }
        // Fewer than two arguments gets a message naming what is missing; more than two is
        // reported as too many.
        if (positional.size() != 2) {
            exitCode =
                usageError(positional.size() < 2
                               ? QStringLiteral("%1 needs a table file and a caption").arg(name)
                               : QStringLiteral("too many arguments"));
            return std::nullopt;
        }
        request.stats = parser.isSet(stats);
        request.fname = positional[0];
        request.caption = positional[1];
        return request;
    }
    // Only a descending --sort counts as shaping. A plain --sort N given with --diff or --check is
    // refused further down with that mode's own message.
    if (shaping && (parser.isSet(diff) || parser.isSet(check))) {
        exitCode = usageError(QStringLiteral(
            "--sort -N, --by-value, --where, --columns and --plain shape a section's list"));
        return std::nullopt;
    }
    // --diff takes two files and an optional caption that limits the comparison to one section.
    if (parser.isSet(diff)) {
        if (parser.isSet(check)) {
            exitCode = usageError(QStringLiteral("--check and --diff exclude each other"));
            return std::nullopt;
        }
        if (parser.isSet(csv)) {
            exitCode = usageError(QStringLiteral("--diff writes text or --json, not --csv"));
            return std::nullopt;
        }
        if (parser.isSet(sort)) {
            exitCode = usageError(QStringLiteral("--sort does not apply to --diff"));
            return std::nullopt;
        }
        if (positional.size() < 2 || positional.size() > 3) {
            exitCode =
                usageError(positional.size() < 2 ? QStringLiteral("--diff needs two table files")
                                                 : QStringLiteral("too many arguments"));
            return std::nullopt;
        }
        request.diff = true;
        request.fname = positional[0];
        request.newFname = positional[1];
        if (positional.size() == 3)
            request.caption = positional[2];
        return request;
    }
    // --check falls through to the common checks below. With exactly one argument, those take the
    // file from it and leave caption unset.
    if (parser.isSet(check)) {
        request.check = true;
        if (parser.isSet(sort) || parser.isSet(csv)) {
            exitCode = usageError(QStringLiteral("--check takes only --json"));
            return std::nullopt;
        }
        if (positional.size() != 1) {
            exitCode =
                usageError(positional.isEmpty() ? QStringLiteral("no table file given")
                                                : QStringLiteral("--check takes one table file"));
            return std::nullopt;
        }
    }
    // A file alone prints the tab captions; a file and a caption print that tab's list.
    if (positional.isEmpty() || positional.size() > 2) {
        exitCode = usageError(positional.isEmpty() ? QStringLiteral("no table file given")
                                                   : QStringLiteral("too many arguments"));
        return std::nullopt;
    }
    request.fname = positional[0];
    if (positional.size() == 2)
        request.caption = positional[1];
    // Shaping needs a section's list: without a caption, or with the raw text caption, there is
    // nothing for it to act on. A positive --sort alone passes, as it only clicks a header before
    // the file is opened.
    if (shaping && (!request.caption || *request.caption == Engine::UnparsedCaption)) {
        exitCode = usageError(QStringLiteral(
            "--sort -N, --by-value, --where, --columns and --plain shape a section's list: "
            "give a section's CAPTION"));
        return std::nullopt;
    }
    return request;
}

// The listing's columns that --columns names, in its order; sets message when one is not
// a column of the listing.
std::vector<int> namedColumns(const Listing &listing, const QStringList &names, QString &message)
{
    std::vector<int> columns;
    for (const QString &name : names) {
        bool number = false;
        // An entry that parses as a whole number is taken as a column number from 1, so '2' is
        // index 1, even if some title is made of digits. Anything else is looked up as a title.
        const int n = name.toInt(&number);
        const int column = number ? n - 1 : listing.findColumn(name);
        // Column 0, a number beyond the last column, or a title that findColumn does not find
        // lands outside 0..columnCount-1. The first bad entry stops the scan, and an empty vector
        // is returned with the message set.
        if (column < 0 || column >= listing.columnCount()) {
            message = number
                          ? QStringLiteral("--columns: the section has no column %1").arg(name)
                          : QStringLiteral("--columns: the section has no column \"%1\"").arg(name);
            return {};
        }
        columns.push_back(column);
    }
    return columns;
}

// The tab captions, or the list or raw text of one tab, as the viewer shows them; or the
// problems of the file. Returns the exit status for what was written.
int dump(const Request &request, Utf8Output &out)
{
    // --check reads the file on its own and needs no window. Any problem found makes the exit
    // status 3.
    if (request.check) {
        const std::vector<TableProblem> problems = Engine::CheckTableFile(request.fname);
        Engine::WriteProblems(problems, request.fname, request.format, out);
        return problems.empty() ? ExitDone : ExitProblems;
    }
    HeadlessTableWindow window;
    // The sort is set before any file is loaded. A plain ascending --sort is replayed as a header
    // click. A descending sort or --by-value sets one sort key directly: --sort -3 gives column
    // index 2, descending.
    if (request.sortColumn && *request.sortColumn > 0 && !request.byValue) {
        window.clickColumn(*request.sortColumn - 1);
    } else if (request.sortColumn) {
        // The chosen sort, as View > Sort by column... sets it.
        const int column = std::abs(*request.sortColumn) - 1;
        window.listModel().setSortKeys(
            {SortKeySpec{column, *request.sortColumn < 0, request.byValue}});
    }
    // Without a caption only the tabs that opening the file builds are written, and the run ends
    // with 0.
    if (!request.caption) {
        Engine::LoadFile(window, request.fname, Engine::OpenCaption);
        Engine::WriteLines(window.tabs(), request.format, out);
        return ExitDone;
    }
    // A tab click lists the section from the file alone; the tabs that opening the file
    // builds first change nothing of it, so the file is read once. Only the caption "#"
    // reads in open mode, where the list left from opening the file counts.
    if (*request.caption == Engine::OpenCaption)
        Engine::LoadFile(window, request.fname, Engine::OpenCaption);
    // Loading with the caption lists that section into the window's model, which every step below
    // reads.
    Engine::LoadFile(window, request.fname, *request.caption);
    TableListModel &model = window.listModel();
    // The raw text caption has no columns to filter, so conditions are skipped for it. That case
    // only arrives through --stats or --freq, since parsing refuses --where without a section
    // caption in the list mode.
    if (!request.conditions.empty() && *request.caption != Engine::UnparsedCaption) {
        const std::vector<int> conditionColumns =
            ConditionColumns(model.listing(), request.conditions);
        // ConditionColumns gives a negative index for a condition whose column the section lacks.
        // The first such condition ends the run with 2 before anything is written.
        for (std::size_t i = 0; i < conditionColumns.size(); ++i) {
            if (conditionColumns[i] < 0)
                return usageError(QStringLiteral("--where: the section has no column \"%1\"")
                                      .arg(request.conditions[i].column));
        }
        model.setConditions(request.conditions);
    }
    // sourceRow maps each shown row back to its listing row. Statistics and counts therefore see
    // only the rows left by --where, in the order --sort gave them, and that order decides ties in
    // --freq.
    if (request.stats || request.freqColumn) {
        // The listed rows, in list order.
        std::vector<int> rows(static_cast<std::size_t>(model.rowCount()));
        for (int i = 0; i < model.rowCount(); ++i)
            rows[static_cast<std::size_t>(i)] = model.sourceRow(i);
        const Listing &listing = model.listing();
        if (request.stats) {
            Engine::WriteColumnStats(listing, rows, request.format, out);
        } else if (*request.freqColumn >= listing.columnCount()) {
            return usageError(QStringLiteral("--freq %1: the list's last column is %2")
                                  .arg(*request.freqColumn + 1)
                                  .arg(listing.columnCount()));
        } else {
            Engine::WriteValueFrequencies(listing, *request.freqColumn, rows, request.format, out);
        }
        return ExitDone;
    }
    // The raw text is read again from the file itself, not taken from the window.
    if (*request.caption == Engine::UnparsedCaption) {
        Engine::WriteRawText(RawText::load(request.fname), request.format, out);
        return ExitDone;
    }
    // Left empty when --columns was not given. A name that is not a column ends the run with 2.
    std::vector<int> columns;
    if (!request.columns.isEmpty()) {
        QString message;
        columns = namedColumns(model.listing(), request.columns, message);
        if (!message.isEmpty())
            return usageError(message);
    }
    // The resolved indices are moved into the writer together with the --plain choice.
    Engine::WriteList(model, request.format, out, request.plain, std::move(columns));
    return ExitDone;
}

// What differs between the two files. Returns the exit status for what was written.
int compare(const Request &request, Utf8Output &out)
{
    // With a caption only that section is compared; without one, every section is.
    const TableComparison comparison =
        Engine::CompareFiles(request.fname, request.newFname, request.caption);
    if (request.format == Engine::OutputFormat::Json)
        Engine::WriteDiffJson(comparison, out);
    else
        Engine::WriteDiffText(comparison, out);
    // Differences found give 3, as problems found by --check do.
    return comparison.differs() ? ExitDiffers : ExitDone;
}

} // namespace

int main(int argc, char **argv)
{
    // argv[0] is left out because parseArguments puts its own program name in front. The rest are
    // decoded from the local 8-bit encoding.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    int exitCode = ExitDone;
    const std::optional<Request> request = parseArguments(arguments, exitCode);
    // exitCode is 0 after --help or --version and 2 after wrong usage.
    if (!request)
        return exitCode;

    // All normal output goes through this UTF-8 writer on stdout; error lines go to stderr
    // directly.
    Utf8Output out(SinkTo(stdout));
    int status = ExitDone;
    try {
        status = request->diff ? compare(*request, out) : dump(*request, out);
    } catch (const LoadError &error) {
        out.flush();
        std::fprintf(stderr, "tbldump: %s\n", error.message().toLocal8Bit().constData());
        return ExitFailed;
    } catch (const std::bad_alloc &) {
        out.flush();
        std::fprintf(stderr, "tbldump: %s: not enough memory\n",
                     request->fname.toLocal8Bit().constData());
        return ExitFailed;
    }
    // A full disk or a closed output must not pass for a complete dump.
    if (!out.flush() || std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "tbldump: cannot write the output\n");
        return ExitFailed;
    }
    // The status is 0, 2 from a column check in dump, or 3 from --check or --diff.
    return status;
}
