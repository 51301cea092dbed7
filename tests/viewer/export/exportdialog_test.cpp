// The Export dialog's own behaviour: its file field is named by its label (the label shows
// "File:" with Alt+F taking the field), and a file that exists is replaced only when the
// user says so.

#include "tests/support/child.h"
#include "tests/support/qtestmain.h"
#include "vexa32/gui/messagebox.h"
#include "viewer/export/exportdialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

// Built on QObject rather than MainFormTest, so each test makes its own dialog with no main
// window.
class ExportDialogTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theFileLabelNamesTheField()
    {
        // The Choice gives the target, the format and the unpadded flag, in that order.
        ExportDialog dialog({QStringLiteral("/tmp/x.csv"), Engine::OutputFormat::Csv, false});
        auto *target = Child<QLineEdit>(&dialog, "ExportTarget");
        QLabel *label = nullptr;
        // The "&" makes F the label's Alt mnemonic. The label is found by its text, and its buddy
        // must be the target field for Alt+F to reach it.
        for (QLabel *candidate : dialog.findChildren<QLabel *>()) {
            if (candidate->text() == QLatin1String("&File:")) {
                label = candidate;
            }
        }
        QVERIFY(label != nullptr);
        QCOMPARE(label->buddy(), target);
    }

    // Each row gives whether the file exists beforehand, the user's answer, how many questions
    // should be asked, and whether the dialog should be accepted.
    void anExistingFileIsReplacedOnlyWhenTheUserSaysSo_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<bool>("replace");
        QTest::addColumn<int>("questions");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("new file") << false << false << 0 << true;
        QTest::newRow("existing, replace") << true << true << 1 << true;
        QTest::newRow("existing, keep") << true << false << 1 << false;
    }
    void anExistingFileIsReplacedOnlyWhenTheUserSaysSo()
    {
        QFETCH(bool, exists);
        QFETCH(bool, replace);
        QFETCH(int, questions);
        QFETCH(bool, accepted);
        QTemporaryDir folder;
        // The name has spaces and a dash, so the question must quote the full path.
        const QString target = folder.filePath(QStringLiteral("ships - Ships.csv"));
        if (exists) {
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        int asked = 0;
        // The responder answers every message box. The checks sit in an inner void lambda because
        // QVERIFY and QCOMPARE return from the function they are in, which cannot be the
        // responder, since the responder must return an answer. A default of No means pressing
        // Enter keeps the existing file.
        Vexa32::SetMessageResponder([&](const Vexa32::MessageRequest &request) {
            ++asked;
            [&] {
                QVERIFY(request.text.contains(target));
                QCOMPARE(request.defaultButton, Vexa32::MessageAnswer::No);
            }();
            return replace ? Vexa32::MessageAnswer::Yes : Vexa32::MessageAnswer::No;
        });
        ExportDialog dialog({target, Engine::OutputFormat::Csv, false});
        dialog.show();
        Child<QDialogButtonBox>(&dialog, "ExportButtons")->button(QDialogButtonBox::Ok)->click();
        // The responder is cleared at once so it cannot answer a box shown after this test.
        Vexa32::SetMessageResponder({});
        QCOMPARE(asked, questions);
        // When the user keeps the file, the dialog is neither accepted nor closed, so a new name
        // can be typed.
        QCOMPARE(dialog.result() == QDialog::Accepted, accepted);
        QCOMPARE(dialog.isVisible(), !accepted);
    }
};

ROWLENS_QTEST_MAIN(ExportDialogTest)
#include "exportdialog_test.moc"
