// The main window's export of the section on show, on the offscreen platform: each format
// as the list shows it, the open table never written over, and the export dialog. Drive C
// is a temporary folder; the dialogs are answered through the window's replaceable
// dialogs, the error dialog as a modal box.

#include "engine/tablemodel.h"
#include "tests/support/child.h"
#include "tests/support/mainformtest.h"
#include "tests/support/modalanswer.h"
#include "tests/support/qtestmain.h"
#include "viewer/compare/comparemarks.h"
#include "viewer/compare/comparemode.h"
#include "viewer/export/exportdialog.h"
#include "viewer/export/sectionexport.h"
#include "viewer/tblmainform.h"

#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTableView>
#include <QTest>

namespace {

// For the export: a backslash and a comma to escape or quote.
const char ExportTable[] = "#Ships\r\n"
                           "$Name: Corvette\r\n"
                           "$Speed: 12.5\r\n"
                           "$Class: Light, quick\r\n"
                           "$Name: Frigate\r\n"
                           "$Speed: 9\r\n"
                           "$Class: Medium\r\n"
                           "$Name: Battleship\r\n"
                           "$Speed: 6.25\r\n"
                           "$Class: Heavy\\II\r\n"
                           "#End\r\n";

// An unreadable file yields "<missing>" rather than an empty array, so a failed comparison shows
// why.
QByteArray Contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

class SectionExportTest : public MainFormTest
{
    Q_OBJECT

private:
    // Ends any comparison and clears the find text, because export is not available while
    // comparing and the filter would shrink the rows written.
    void leaveComparison()
    {
        window().compareMode().leave();
        window().listModel().setFilterText(QString());
    }

private Q_SLOTS:
    void exportWritesTheListAsShownInEachFormat()
    {
        leaveComparison();
        const QString table = writeTable(QStringLiteral("export.tbl"), ExportTable);
        window().LoadFile(table, QStringLiteral("#"));
        tabs()->setCurrentIndex(1);
        // Sorting by name and filtering on "a" leave Battleship and Frigate. Corvette has no "a"
        // in its name, speed or class.
        window().ListView1_ColumnClick(0);
        window().listModel().setFilterText(QStringLiteral("a")); // not Corvette
        struct Case
        {
            Engine::OutputFormat format;
            bool unpadded;
            const char *expected;
        };
        // Padded CSV keeps the list's right-aligned numbers, such as "        6.25" at 12
        // characters, and writes the backslash as it stands. TSV and JSON double the backslash and
        // end lines with a bare newline. Every value shows two decimals, so 9 becomes 9.00, and
        // JSON writes the values as strings.
        const Case cases[] = {
            {Engine::OutputFormat::Csv, false,
             "Name,Speed,Class\r\nBattleship,        6.25,Heavy\\II\r\n"
             "Frigate,        9.00,Medium\r\n"},
            {Engine::OutputFormat::Tsv, true,
             "Name\tSpeed\tClass\nBattleship\t6.25\tHeavy\\\\II\nFrigate\t9.00\tMedium\n"},
            {Engine::OutputFormat::Json, true,
             "[\n{\"Name\":\"Battleship\",\"Speed\":\"6.25\",\"Class\":\"Heavy\\\\II\"},\n"
             "{\"Name\":\"Frigate\",\"Speed\":\"9.00\",\"Class\":\"Medium\"}\n]\n"},
        };
        for (const Case &c : cases) {
            // The target's extension comes from the format, so each case writes its own file.
            const QString target =
                tables() + QStringLiteral("out.") + ExportDialog::extension(c.format);
            ExportDialog::Choice suggested;
            // The function records what the window offered and returns the case's target. It
            // captures by reference, which holds because MenuFileExport_Click calls it before the
            // loop moves on.
            window().sectionExport().setDialog([&](const ExportDialog::Choice &offered) {
                suggested = offered;
                return ExportDialog::Choice{target, c.format, c.unpadded};
            });
            window().sectionExport().MenuFileExport_Click();
            QCOMPARE(Contents(target), QByteArray(c.expected));
            // The status text counts the rows written, two after the filter, and names the file.
            QCOMPARE(window().statusPanel(1), QStringLiteral("Exported 2 records to out.") +
                                                  ExportDialog::extension(c.format));
            // The suggested file lies in the open table's folder.
            QCOMPARE(QFileInfo(suggested.target).absolutePath(), QFileInfo(table).absolutePath());
        }
        window().listModel().setFilterText(QString());
    }

    void exportNeverWritesTheOpenTableAndSaysWhy()
    {
        leaveComparison();
        const QString table = writeTable(QStringLiteral("export.tbl"), ExportTable);
        window().LoadFile(table, QStringLiteral("#"));
        tabs()->setCurrentIndex(1);
        window().sectionExport().setDialog([&](const ExportDialog::Choice &) {
            return ExportDialog::Choice{table, Engine::OutputFormat::Csv, false};
        });
        QString text;
        AnswerNextModal([&](QWidget *box) {
            text = Child<QPlainTextEdit>(box, "ErrorMessage")->toPlainText();
        });
        // The folder is listed before the export, hidden files included, to show the refused
        // export leaves no extra file behind.
        const QStringList before = QDir(tables()).entryList(QDir::Files | QDir::Hidden);
        window().sectionExport().MenuFileExport_Click();
        QVERIFY2(text.contains(QStringLiteral("open table file")), qPrintable(text));
        // The open table must still hold its bytes unchanged.
        QCOMPARE(Contents(table), QByteArray(ExportTable));
        QCOMPARE(QDir(tables()).entryList(QDir::Files | QDir::Hidden), before);

        // Not on the raw text, and not while comparing.
        tabs()->setCurrentIndex(0);
        QVERIFY(!window().sectionExport().available());
        tabs()->setCurrentIndex(1);
        QVERIFY(window().sectionExport().available());
        QVERIFY(window().compareMode().start(table));
        QVERIFY(!window().sectionExport().available());
    }

    void exportDialogOffersTheThreeFormats()
    {
        ExportDialog dialog(
            {QStringLiteral("/tmp/ships - Ships.csv"), Engine::OutputFormat::Csv, false});
        auto *target = Child<QLineEdit>(&dialog, "ExportTarget");
        QPushButton *ok =
            Child<QDialogButtonBox>(&dialog, "ExportButtons")->button(QDialogButtonBox::Ok);
        // Picking a format swaps the extension of the suggested name.
        Child<QRadioButton>(&dialog, "ExportTsv")->click();
        QCOMPARE(target->text(), QStringLiteral("/tmp/ships - Ships.tsv"));
        Child<QRadioButton>(&dialog, "ExportJson")->click();
        Child<QCheckBox>(&dialog, "ExportUnpadded")->setChecked(true);
        QCOMPARE(target->text(), QStringLiteral("/tmp/ships - Ships.json"));
        QCOMPARE(dialog.choice().format, Engine::OutputFormat::Json);
        QVERIFY(dialog.choice().unpadded);
        // A name of the user's own keeps its extension.
        target->setText(QStringLiteral("/tmp/list.txt"));
        Child<QRadioButton>(&dialog, "ExportCsv")->click();
        QCOMPARE(dialog.choice().target, QStringLiteral("/tmp/list.txt"));
        QCOMPARE(dialog.choice().format, Engine::OutputFormat::Csv);
        QVERIFY(ok->isEnabled());
        // With an empty target, OK is disabled.
        target->clear();
        QVERIFY(!ok->isEnabled());
    }
};

ROWLENS_QTEST_MAIN(SectionExportTest)
#include "sectionexport_test.moc"
