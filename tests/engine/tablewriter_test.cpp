// The output writers: chosen rows in the order given, in each format, and a sink that fails.

#include "engine/listing.h"
#include "engine/tablewriter.h"

#include <QByteArray>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Engine;

namespace {

// Two columns and three rows. The text given to appendRow fills the Name column, as the expected
// outputs show. The Note cells hold a tab, a backslash, a comma, quotes and a newline, so every
// format has something to escape or quote. Row 2, Empty, is never listed in the first test, so
// unlisted rows must not appear.
Listing sample()
{
    Listing listing;
    listing.appendColumn(QStringLiteral("Name"), 2000);
    const int note = listing.appendColumn(QStringLiteral("Note"));
    listing.setCell(listing.appendRow(u"Lamp"), note, u"a\tb\\c, \"d\"");
    listing.setCell(listing.appendRow(u"\u00c4rger"), note, u"x\ny");
    listing.appendRow(u"Empty");
    return listing;
}

TEST(TableWriter, WritesTheRowsGivenInTheirOrderInEachFormat)
{
    const Listing listing = sample();
    // Row 1 comes before row 0, so the output follows this list and not the listing's own order.
    const std::vector<int> rows{1, 0};
    struct Case
    {
        Engine::OutputFormat format;
        const char *expected;
    };
    // TSV escapes tab, newline and backslash with a backslash. CSV ends lines with CR LF, quotes a
    // cell that holds a newline, comma or quote, doubles the quotes inside, and leaves tab and
    // backslash raw. JSON writes one object per row, keyed by column title, with the usual
    // escapes.
    const Case cases[] = {
        {Engine::OutputFormat::Tsv, "Name\tNote\n"
                                    "\xc3\x84rger\tx\\ny\n"
                                    "Lamp\ta\\tb\\\\c, \"d\"\n"},
        {Engine::OutputFormat::Csv, "Name,Note\r\n"
                                    "\xc3\x84rger,\"x\ny\"\r\n"
                                    "Lamp,\"a\tb\\c, \"\"d\"\"\"\r\n"},
        {Engine::OutputFormat::Json, "[\n"
                                     "{\"Name\":\"\xc3\x84rger\",\"Note\":\"x\\ny\"},\n"
                                     "{\"Name\":\"Lamp\",\"Note\":\"a\\tb\\\\c, \\\"d\\\"\"}\n"
                                     "]\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        QByteArray bytes;
        Utf8Output out(SinkTo(bytes));
        Engine::WriteList(listing, rows, c.format, out);
        ASSERT_TRUE(out.flush());
        EXPECT_EQ(bytes.toStdString(), std::string(c.expected));
    }

    // Even an empty row list must give a whole JSON array, not nothing.
    QByteArray none;
    Utf8Output out(SinkTo(none));
    Engine::WriteList(listing, {}, Engine::OutputFormat::Json, out);
    out.flush();
    EXPECT_EQ(none, "[]\n");
}

TEST(TableWriter, RowsWrittenInPiecesMatchOneCall)
{
    const Listing listing = sample();
    const std::vector<int> rows{2, 0, 1};
    for (const auto format :
         {Engine::OutputFormat::Tsv, Engine::OutputFormat::Csv, Engine::OutputFormat::Json}) {
        QByteArray whole;
        QByteArray pieces;
        {
            // Each Utf8Output has its own block, so its destructor hands over the last bytes
            // before the two results are compared.
            Utf8Output out(SinkTo(whole));
            Engine::WriteList(listing, rows, format, out);
        }
        {
            Utf8Output out(SinkTo(pieces));
            Engine::ListWriter writer(listing, format, out);
            // The rows come as pieces of one, none and two. They must join without a stray
            // separator or a repeated header, and the empty call must add nothing.
            writer.rows(std::span(rows).first(1));
            writer.rows({});
            writer.rows(std::span(rows).subspan(1));
            writer.finish();
        }
        EXPECT_EQ(pieces.toStdString(), whole.toStdString());
    }
}

// Enough rows for the writer to split them between threads: the same text as row by row.
TEST(TableWriter, ManyRowsInAnyOrderMatchRowByRow)
{
    Listing listing;
    listing.appendColumn(QStringLiteral("Name"), 2000);
    const int mass = listing.appendColumn(QStringLiteral("Mass"));
    // Mass holds r mod 977 with .5 after it; for example, row 1000 gets 23.5.
    constexpr int Rows = 150000;
    for (int r = 0; r < Rows; ++r)
        listing.setCell(listing.appendRow(QStringLiteral("n%1").arg(r)), mass,
                        QString::number(r % 977) + QStringLiteral(".5"));
    // These are set before formatColumns, so both writers below read the same formatted listing.
    listing.column(mass).rightAligned = true;
    listing.column(mass).tag = 2;
    listing.formatColumns();
    std::vector<int> rows(Rows);
    for (int i = 0; i < Rows; ++i)
        rows[std::size_t(i)] = int((std::int64_t(i) * 7919) % Rows);
    for (const auto format :
         {Engine::OutputFormat::Tsv, Engine::OutputFormat::Csv, Engine::OutputFormat::Json}) {
        QByteArray whole;
        QByteArray single;
        {
            Utf8Output out(SinkTo(whole));
            Engine::WriteList(listing, rows, format, out);
        }
        {
            Utf8Output out(SinkTo(single));
            Engine::ListWriter writer(listing, format, out);
            // One row per call is the reference; the whole-list write must match it byte for byte.
            for (const int row : rows)
                writer.rows(std::span(&row, 1));
            writer.finish();
        }
        // The sizes are checked first, then a plain boolean test, so a mismatch does not print two
        // outputs of this size.
        EXPECT_EQ(whole.size(), single.size());
        EXPECT_TRUE(whole == single);
    }
}

TEST(TableWriter, ListedLoneSurrogatesBecomeReplacementCharacters)
{
    Listing listing;
    listing.appendColumn(QStringLiteral("Name"), 2000);
    // The cell is a lone high surrogate, "a", a valid pair, then a lone low surrogate. Each lone
    // half becomes U+FFFD, and the pair becomes one four-byte sequence.
    const QString cell =
        QChar(0xD83D) + QStringLiteral("a") + QChar(0xD83D) + QChar(0xDE00) + QChar(0xDC00);
    listing.appendRow(cell);
    QByteArray bytes;
    {
        Utf8Output out(SinkTo(bytes));
        const std::vector<int> rows{0};
        Engine::WriteList(listing, rows, Engine::OutputFormat::Json, out);
    }
    EXPECT_EQ(bytes.toStdString(), std::string("[\n{\"Name\":\"\xef\xbf\xbd"
                                               "a\xf0\x9f\x98\x80\xef\xbf\xbd\"}\n]\n"));
}

TEST(TableWriter, LongTextsCrossBlocksWhole)
{
    // Cells bigger than a block, and many small ones, arrive complete and in order.
    const QString big = QString(700000, u'\u00e9') + QChar(0xD83D) + QChar(0xDE00) + QChar(0xD800);
    QByteArray bytes;
    int blocks = 0;
    {
        // This sink counts its calls, and returning true accepts each block.
        Utf8Output out([&](const char *data, std::size_t size) {
            ++blocks;
            bytes.append(data, qsizetype(size));
            return true;
        });
        for (int i = 0; i < 3; ++i) {
            out.text(big);
            out.byte('\n');
        }
    } // the destructor hands over the rest
    const QByteArray line = QString(700000, u'\u00e9').toUtf8() + "\xf0\x9f\x98\x80\xef\xbf\xbd\n";
    EXPECT_EQ(bytes, line + line + line);
    // Each big cell is larger than a block on its own, so at least three handoffs.
    EXPECT_GE(blocks, 3);
}

// Escaped and non-ASCII characters at every place of a text, plain characters around them.
TEST(TableWriter, EscapesAndEncodesEveryCharacterWhereverItStands)
{
    // Backslash, tab, CR and LF are the four characters text() escapes when asked. 0x1F, 0x7F,
    // space, two-byte é and the three-byte euro sign must pass as plain UTF-8 either way. 11
    // positions cover the start, the end and every place between.
    const char16_t specials[] = {u'\\', u'\t', u'\r', u'\n', 0x1F, 0x7F, u' ', 0xE9, 0x20AC};
    for (const char16_t special : specials) {
        for (int at = 0; at < 11; ++at) {
            QString text(11, u'a');
            text[at] = QChar(special);
            for (const bool escape : {false, true}) {
                QByteArray expected = text.toUtf8();
                if (escape) {
                    expected.replace("\\", "\\\\").replace("\t", "\\t");
                    expected.replace("\r", "\\r").replace("\n", "\\n");
                }
                QByteArray bytes;
                Utf8Output out(SinkTo(bytes));
                out.text(text, escape);
                ASSERT_TRUE(out.flush());
                EXPECT_EQ(bytes, expected) << int(special) << " at " << at << " " << escape;
            }
        }
    }
}

TEST(TableWriter, AFailedSinkIsReportedAndNotCalledAgain)
{
    int calls = 0;
    // This sink refuses every block.
    Utf8Output out([&](const char *, std::size_t) {
        ++calls;
        return false;
    });
    EXPECT_TRUE(out.ok());
    // 3,000,000 bytes is more than a block, so a handoff must happen. After the first refusal the
    // sink must not be called again, not even by flush.
    for (int i = 0; i < 300000; ++i)
        out.bytes("0123456789");
    EXPECT_FALSE(out.ok());
    EXPECT_FALSE(out.flush());
    EXPECT_EQ(calls, 1);
}

} // namespace
