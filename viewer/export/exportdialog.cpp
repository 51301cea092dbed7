/*
 * Builds the export dialog from a suggested Choice, keeps its radio buttons, file name field and
 * OK button in step, and reads the user's picks back as a Choice. Checking a format runs
 * setFormat, which swaps the file name's extension. Browse opens a save dialog whose default
 * suffix follows the checked format. OK asks before replacing a file that exists, and updateOk
 * keeps OK disabled while the trimmed name is blank.
 */
#include "viewer/export/exportdialog.h"

#include "vexa32/gui/messagebox.h"
#include "vexa32/paths.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

ExportDialog::ExportDialog(const Choice &suggested, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ExportDialog"));
    setWindowTitle(QStringLiteral("Export section"));

    m_target = new QLineEdit(suggested.target, this);
    m_target->setObjectName(QStringLiteral("ExportTarget"));
    // About fifty average characters wide, so that a usual path fits without scrolling.
    m_target->setMinimumWidth(fontMetrics().averageCharWidth() * 50);
    auto *browse = new QPushButton(QStringLiteral("&Browse..."), this);
    browse->setObjectName(QStringLiteral("ExportBrowse"));
    auto *file = new QHBoxLayout;
    file->addWidget(m_target, 1);
    file->addWidget(browse);

    m_csv = new QRadioButton(QStringLiteral("&CSV (comma-separated)"), this);
    m_csv->setObjectName(QStringLiteral("ExportCsv"));
    m_tsv = new QRadioButton(QStringLiteral("&TSV (tab-separated, with \\t \\n escapes)"), this);
    m_tsv->setObjectName(QStringLiteral("ExportTsv"));
    m_json = new QRadioButton(QStringLiteral("&JSON"), this);
    m_json->setObjectName(QStringLiteral("ExportJson"));
    auto *formats = new QVBoxLayout;
    formats->addWidget(m_csv);
    formats->addWidget(m_tsv);
    formats->addWidget(m_json);

    m_unpadded = new QCheckBox(QStringLiteral("&Numbers without the padding blanks"), this);
    m_unpadded->setObjectName(QStringLiteral("ExportUnpadded"));
    m_unpadded->setChecked(suggested.unpadded);

    auto *form = new QFormLayout;
    // The row holds a layout, which a label cannot take as its buddy: the field is named.
    auto *fileLabel = new QLabel(QStringLiteral("&File:"), this);
    fileLabel->setBuddy(m_target);
    form->addRow(fileLabel, file);
    form->addRow(QStringLiteral("Format:"), formats);
    form->addRow(QString(), m_unpadded);

    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_buttons->setObjectName(QStringLiteral("ExportButtons"));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_buttons);

    // The suggested button is checked before the toggled connections below exist, so setFormat
    // does not run here and the suggested name keeps its extension as given.
    switch (suggested.format) {
    case Engine::OutputFormat::Csv:
        m_csv->setChecked(true);
        break;
    case Engine::OutputFormat::Tsv:
        m_tsv->setChecked(true);
        break;
    case Engine::OutputFormat::Json:
        m_json->setChecked(true);
        break;
    }

    connect(browse, &QPushButton::clicked, this, [this] { this->browse(); });
    connect(m_buttons, &QDialogButtonBox::accepted, this, [this] {
        // A file that is there already is replaced only when the user says so.
        const QString target = choice().target;
        // The question defaults to No, and any answer but Yes keeps the dialog open with the focus
        // back on the name.
        if (Vexa32::FileExists(target) &&
            Vexa32::ShowMessageBox(
                windowTitle(),
                QStringLiteral("%1 already exists.\r\nDo you want to replace it?").arg(target),
                Vexa32::MessageButtons::YesNo,
                Vexa32::MessageAnswer::No) != Vexa32::MessageAnswer::Yes) {
            m_target->setFocus();
            return;
        }
        accept();
    });
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_target, &QLineEdit::textChanged, this, [this] { updateOk(); });
    // Each button reports both being unchecked and being checked, and only the newly checked one
    // calls setFormat, so one change of format renames once; format is copied into the lambda
    // because C++17 lambdas cannot capture a structured binding.
    for (auto [button, format] :
         {std::pair{m_csv, Engine::OutputFormat::Csv}, std::pair{m_tsv, Engine::OutputFormat::Tsv},
          std::pair{m_json, Engine::OutputFormat::Json}}) {
        connect(button, &QRadioButton::toggled, this, [this, format = format](bool on) {
            if (on) {
                setFormat(format);
            }
        });
    }
    // Called once here because textChanged only fires on later edits; a blank suggested name
    // starts with OK disabled.
    updateOk();
}

// Csv breaks out of the switch to the final return, which also serves any value not listed; for
// example, Tsv gives "tsv".
QString ExportDialog::extension(Engine::OutputFormat format)
{
    switch (format) {
    case Engine::OutputFormat::Tsv:
        return QStringLiteral("tsv");
    case Engine::OutputFormat::Json:
        return QStringLiteral("json");
    case Engine::OutputFormat::Csv:
        break;
    }
    return QStringLiteral("csv");
}

// Read from the widgets on each call, so it is never stale. Json is tested first, then Tsv, and
// Csv is the fallback when neither is checked. The target is trimmed.
ExportDialog::Choice ExportDialog::choice() const
{
    Choice result;
    result.target = m_target->text().trimmed();
    result.format = m_json->isChecked()  ? Engine::OutputFormat::Json
                    : m_tsv->isChecked() ? Engine::OutputFormat::Tsv
                                         : Engine::OutputFormat::Csv;
    result.unpadded = m_unpadded->isChecked();
    return result;
}

// Given an unchecked format, this only checks its button and returns; toggled then calls back with
// the button checked, and the renaming runs once, in that second call.
void ExportDialog::setFormat(Engine::OutputFormat format)
{
    QRadioButton *button = format == Engine::OutputFormat::Json  ? m_json
                           : format == Engine::OutputFormat::Tsv ? m_tsv
                                                                 : m_csv;
    if (!button->isChecked()) {
        button->setChecked(true); // comes back here through toggled
        return;
    }
    // A name that ends in one of the formats' extensions follows the format.
    QString target = m_target->text();
    // The suffix is the text after the last dot, lowered for the test. For example, switching to
    // Json turns "out.CSV" into "out." plus "json", giving "out.json", while "out.txt" is left
    // alone.
    const QString suffix = QFileInfo(target).suffix().toLower();
    if (suffix == QLatin1String("csv") || suffix == QLatin1String("tsv") ||
        suffix == QLatin1String("json")) {
        target.chop(suffix.size());
        m_target->setText(target + extension(format));
    }
}

void ExportDialog::browse()
{
    // Opens at the typed name. The default suffix from the checked format is added when the picked
    // name has none.
    QFileDialog dialog(this, QStringLiteral("Export section"), m_target->text());
    dialog.setObjectName(QStringLiteral("ExportFileDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(extension(choice().format));
    // A cancelled dialog, or an empty selection, leaves the field as it was. Setting the text
    // fires textChanged, which refreshes OK.
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        m_target->setText(dialog.selectedFiles().constFirst());
    }
}

void ExportDialog::updateOk()
{
    // Trimmed like choice(), so a name of blanks alone keeps OK disabled.
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(!m_target->text().trimmed().isEmpty());
}
