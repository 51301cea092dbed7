// TableListModel: the list as shown, its sort order and its behaviour as an item model.

#include "engine/tablemodel.h"
#include "tests/engine/qstring_printer.h"
#include "vexa32/strings.h"

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QStringList>
#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

using namespace Engine;

namespace {

// A listing with the names given and, in column 1 ("Mass"), the masses given ("" = none).
Listing makeListing(const QStringList &names, const QStringList &masses = {})
{
    // The cells are set as raw text with no formatting pass, so a test that wants padded numbers
    // marks the column itself and calls formatColumns before handing the listing over.
    Listing listing;
    listing.appendColumn(QStringLiteral("Name"), 2000);
    const int mass = listing.appendColumn(QStringLiteral("Mass"));
    for (qsizetype i = 0; i < names.size(); ++i) {
        const int row = listing.appendRow(names[i]);
        // A masses list shorter than the names leaves the remaining rows without a Mass cell.
        if (i < masses.size() && !masses[i].isEmpty())
            listing.setCell(row, mass, masses[i]);
    }
    return listing;
}

// Reads each shown row through cellText, so the result follows the model's current sort, mask and
// filter rather than the listing's own order.
QStringList shownColumn(const TableListModel &model, int column)
{
    QStringList cells;
    for (int row = 0; row < model.rowCount(); ++row)
        cells.append(model.cellText(row, column));
    return cells;
}

TEST(TableListModel, PassesTheItemModelChecks)
{
    TableListModel model;
    // In fatal mode the tester checks every signal and change that the calls below cause, and
    // stops the test at the first broken item-model rule.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    Listing listing = makeListing({QStringLiteral("b"), QStringLiteral("a")},
                                  {QStringLiteral("2"), QStringLiteral("1.5")});
    listing.column(1).rightAligned = true;
    listing.column(1).tag = 1;
    listing.formatColumns();
    model.setListing(std::move(listing));
    // Taken before the sorts and the clear, so it shows whether clear drops every row and with it
    // any index that still points at one.
    const QPersistentModelIndex first = model.index(0, 1);
    model.sortByColumn(0);
    model.sortByColumn(1);
    model.setSorted(false);
    model.clear();
    EXPECT_FALSE(first.isValid());
}

TEST(TableListModel, ShowsCellsTitlesAndAlignment)
{
    TableListModel model;
    Listing listing = makeListing({QStringLiteral("Kestrel")}, {QStringLiteral("1.5")});
    listing.column(1).rightAligned = true;
    // With tag 2, the test expects "1.5" to be shown with two decimals, right-aligned in twelve
    // characters.
    listing.column(1).tag = 2;
    listing.formatColumns();
    model.setListing(std::move(listing));

    ASSERT_EQ(model.rowCount(), 1);
    ASSERT_EQ(model.columnCount(), 2);
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), QStringLiteral("Kestrel"));
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), QStringLiteral("        1.50"));
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Mass"));
    const int right = int(Qt::AlignRight | Qt::AlignVCenter);
    const int left = int(Qt::AlignLeft | Qt::AlignVCenter);
    EXPECT_EQ(model.data(model.index(0, 1), Qt::TextAlignmentRole).toInt(), right);
    EXPECT_EQ(model.data(model.index(0, 0), Qt::TextAlignmentRole).toInt(), left);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal, Qt::TextAlignmentRole).toInt(), right);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal, Qt::TextAlignmentRole).toInt(), left);
    // A column past the last gives an invalid header, and a row past the last gives empty text
    // rather than failing.
    EXPECT_FALSE(model.headerData(5, Qt::Horizontal).isValid());
    EXPECT_EQ(model.cellText(3, 0), QString());
}

TEST(TableListModel, SortsByLoweredTextStablyAndKeepsTheOrderOnASecondClick)
{
    TableListModel model;
    // Lowered A-Z only, then compared by code unit: "_" (0x5F) sorts before letters and
    // "Ä" after them; equal keys keep file order.
    model.setListing(
        makeListing({QStringLiteral("beta"), QStringLiteral("Alpha"), QStringLiteral("\u00c4pfel"),
                     QStringLiteral("alpha"), QStringLiteral("_x"), QStringLiteral("BETA")}));
    // Lowered, "Alpha" and "alpha" are equal, as are "beta" and "BETA", so each pair keeps its
    // file order.
    const QStringList expected = {QStringLiteral("_x"),    QStringLiteral("Alpha"),
                                  QStringLiteral("alpha"), QStringLiteral("beta"),
                                  QStringLiteral("BETA"),  QStringLiteral("\u00c4pfel")};
    model.sortByColumn(0);
    EXPECT_EQ(shownColumn(model, 0), expected);
    // "_x" was the fifth name given, so the first shown row maps back to source row 4.
    EXPECT_EQ(model.sourceRow(0), 4);
    model.sortByColumn(0); // the same header again: the same order, not reversed
    EXPECT_EQ(shownColumn(model, 0), expected);
}

TEST(TableListModel, SortStateOutlivesListingsAndFallsBackToFileOrder)
{
    TableListModel model;
    // The key is set before any listing exists; it is kept and applied to the listing set next.
    model.sortByColumn(1);
    EXPECT_TRUE(model.sorted());
    EXPECT_EQ(model.sortKey(), 1);

    // Applied to a listing set later; rows without a value ("") come first.
    model.setListing(makeListing(
        {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")},
        {QStringLiteral("z"), QStringLiteral(""), QStringLiteral("m"), QStringLiteral("M")}));
    // Keys ascend as "", "m", "M", "z"; "m" and "M" are equal once lowered, so c stays before d.
    EXPECT_EQ(shownColumn(model, 0), (QStringList{QStringLiteral("b"), QStringLiteral("c"),
                                                  QStringLiteral("d"), QStringLiteral("a")}));

    // A listing with fewer columns than the key: file order, state kept.
    Listing narrow;
    narrow.appendColumn(QStringLiteral("Name"), 2000);
    narrow.appendRow(QStringLiteral("y"));
    narrow.appendRow(QStringLiteral("x"));
    model.setListing(std::move(narrow));
    // Column 1 does not exist here, so the rows stay in file order, y before x.
    EXPECT_EQ(shownColumn(model, 0), (QStringList{QStringLiteral("y"), QStringLiteral("x")}));
    model.clear();
    // Clearing the rows leaves the sort state as it was.
    EXPECT_TRUE(model.sorted());
    EXPECT_EQ(model.sortKey(), 1);

    model.setSorted(false);
    model.setListing(makeListing({QStringLiteral("b"), QStringLiteral("a")}));
    // With sorting off, the listing shows in file order.
    EXPECT_EQ(shownColumn(model, 0), (QStringList{QStringLiteral("b"), QStringLiteral("a")}));
}

TEST(TableListModel, SortingMovesPersistentIndexesWithTheirRows)
{
    TableListModel model;
    model.setListing(makeListing({QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("b")}));
    const QPersistentModelIndex c = model.index(0, 0);
    const QPersistentModelIndex b = model.index(2, 0);
    model.sortByColumn(0);
    // Sorted a, b, c: the index made on c at row 0 follows it to row 2, and the one on b moves
    // from row 2 to row 1.
    EXPECT_EQ(c.row(), 2);
    EXPECT_EQ(b.row(), 1);
    EXPECT_EQ(c.data().toString(), QStringLiteral("c"));
}

// Against a plain stable sort of the lowered texts, on keys that share long prefixes,
// differ only far back or in length, and hold NUL characters; with 8-bit texts only and
// with texts beyond 8 bits.
TEST(TableListModel, SortOrderMatchesAPlainStableSort)
{
    // The first character's code unit lies beyond 8 bits; the narrow stems end at most in one
    // 8-bit accented letter.
    const QString wide = QString(QChar(0x3A9)) + QStringLiteral("mega");
    const QString wideStems[] = {wide, wide + QStringLiteral("0000000000"),
                                 QStringLiteral("Crate ") + wide, QStringLiteral("C")};
    const QString narrowStems[] = {QStringLiteral("Crate 0000000"),
                                   QStringLiteral("crate 0000000"),
                                   QStringLiteral("Crate 00000001"),
                                   QStringLiteral("Crate"),
                                   QStringLiteral("C"),
                                   QStringLiteral("c"),
                                   QStringLiteral("Crate 0000000000000000000") + QChar(0xE9)};
    const std::vector<std::vector<QString>> stemSets = {
        {std::begin(narrowStems), std::end(narrowStems)},
        {std::begin(wideStems), std::end(wideStems)}};
    for (const std::vector<QString> &stems : stemSets) {
        QStringList names;
        for (int i = 0; i < 400; ++i) {
            // Stems repeat every seven or four names and the suffix (i * 7919) % 23 runs over 0 to
            // 22, so many names collide; for i = 5 with the narrow stems this is "c" + "12", then
            // a NUL.
            QString name = stems[std::size_t(i) % stems.size()] + QString::number((i * 7919) % 23);
            if (i % 5 == 0)
                name.append(QChar(0));
            if (i % 9 == 0)
                name.append(QStringLiteral("Z"));
            names.append(name);
        }
        TableListModel model;
        model.setListing(makeListing(names));
        model.sortByColumn(0);

        // Source indexes 0 to 399, stable-sorted by lowered text compared by code unit, so equal
        // keys keep their index order as the model must.
        std::vector<int> expected(static_cast<std::size_t>(names.size()));
        for (std::size_t i = 0; i < expected.size(); ++i)
            expected[i] = static_cast<int>(i);
        std::stable_sort(expected.begin(), expected.end(), [&names](int a, int b) {
            return Vexa32::LowerCase(names[a]) < Vexa32::LowerCase(names[b]);
        });
        // ASSERT stops at the first mismatch, so one wrong row does not flood the output for this
        // stem set.
        for (int row = 0; row < model.rowCount(); ++row)
            ASSERT_EQ(model.sourceRow(row), expected[static_cast<std::size_t>(row)])
                << stems[0].toStdString() << " row " << row;
    }
}

TEST(TableListModel, RowMaskNarrowsWithTheFilterInSortOrderAndGoesWithItsListing)
{
    TableListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const QStringList names{QStringLiteral("delta"), QStringLiteral("alpha"),
                            QStringLiteral("charlie"), QStringLiteral("bravo")};
    model.setListing(makeListing(names));
    model.sortByColumn(0);
    // The mask is read per source row: delta (0) and charlie (2) are kept, alpha (1) is dropped,
    // and the shown rows keep sort order.
    model.setRowMask({1, 0, 1}); // bravo lies beyond the mask
    EXPECT_EQ(shownColumn(model, 0),
              QStringList({QStringLiteral("charlie"), QStringLiteral("delta")}));
    // Display row 1 is delta, source row 0.
    EXPECT_EQ(model.sourceRow(1), 0);
    // The uppercase "L" matches the "l" in both names, and the filter only narrows what the mask
    // already lets through.
    model.setFilterText(QStringLiteral("L"));
    EXPECT_EQ(shownColumn(model, 0),
              QStringList({QStringLiteral("charlie"), QStringLiteral("delta")}));
    model.setFilterText(QStringLiteral("ch"));
    EXPECT_EQ(shownColumn(model, 0), QStringList({QStringLiteral("charlie")}));
    model.setFilterText(QString());
    model.setListing(makeListing(names));
    // A new listing drops the mask, so all four rows show again.
    EXPECT_FALSE(model.hasRowMask());
    EXPECT_EQ(model.rowCount(), 4);
}

TEST(TableListModel, TailRowsStayLastWhateverTheSortAndGoWithTheirListing)
{
    TableListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // A comparison's listing: two records of the open file, then two only the other has.
    const QStringList names{QStringLiteral("delta"), QStringLiteral("bravo"),
                            QStringLiteral("charlie"), QStringLiteral("alpha")};
    model.setListing(makeListing(names));
    // Source rows 2 and 3 (charlie, alpha) become the tail: they are sorted among themselves and
    // always shown after the rows before them.
    model.setTailFrom(2);
    model.sortByColumn(0);
    EXPECT_EQ(shownColumn(model, 0),
              QStringList({QStringLiteral("bravo"), QStringLiteral("delta"),
                           QStringLiteral("alpha"), QStringLiteral("charlie")}));
    // One descending key replaces the header sort; the tail is still kept after the other rows.
    model.setSortKeys({SortKeySpec{0, true, false}});
    EXPECT_EQ(shownColumn(model, 0),
              QStringList({QStringLiteral("delta"), QStringLiteral("bravo"),
                           QStringLiteral("charlie"), QStringLiteral("alpha")}));
    model.setListing(makeListing(names));
    // The new listing has no tail, but the descending key stays, so all four rows sort together.
    EXPECT_EQ(shownColumn(model, 0),
              QStringList({QStringLiteral("delta"), QStringLiteral("charlie"),
                           QStringLiteral("bravo"), QStringLiteral("alpha")}));
}

TEST(TableListModel, ValueConditionNarrowsByTheValueAsReadWithTheFilterUntilRemoved)
{
    TableListModel model;
    const QStringList names{QStringLiteral("Lark"), QStringLiteral("Wren"), QStringLiteral("Kite"),
                            QStringLiteral("Tern")};
    Listing listing = makeListing(
        names, {QStringLiteral("5"), QStringLiteral("5.5"), QStringLiteral("5"), QString()});
    listing.column(1).rightAligned = true;
    listing.column(1).tag = 1;
    listing.formatColumns(); // "5" shows as "         5.0"
    model.setListing(std::move(listing));
    // The condition compares the value as read, "5", not the padded text, so Lark and Kite match
    // and Wren's 5.5 does not.
    model.setValueCondition(TableListModel::ValueCondition{1, "5"});
    EXPECT_EQ(shownColumn(model, 0), QStringList({QStringLiteral("Lark"), QStringLiteral("Kite")}));
    // Both remaining names contain a "k", so the filter narrows nothing here; "ki" then leaves
    // only Kite.
    model.setFilterText(QStringLiteral("k"));
    EXPECT_EQ(shownColumn(model, 0), QStringList({QStringLiteral("Lark"), QStringLiteral("Kite")}));
    model.setFilterText(QStringLiteral("ki"));
    EXPECT_EQ(shownColumn(model, 0), QStringList({QStringLiteral("Kite")}));
    // An empty condition value matches rows with no Mass, which leaves only Tern.
    model.setValueCondition(TableListModel::ValueCondition{1, ""});
    model.setFilterText(QString());
    EXPECT_EQ(shownColumn(model, 0), QStringList({QStringLiteral("Tern")}));
    model.setValueCondition(std::nullopt);
    EXPECT_EQ(model.rowCount(), 4);
}

} // namespace
