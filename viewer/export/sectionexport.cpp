/*
 * Carries out File > Export section. It checks that the command applies, suggests a target beside
 * the open table or in the last export's folder, named after the table and section, and asks for
 * the choices. It then writes the list's shown columns through ExportList under a progress dialog
 * that can cancel. The format, the padding choice and the folder are kept for the next suggestion,
 * and the outcome goes to status panel 1 or the error dialog.
 */
#include "viewer/export/sectionexport.h"

#include "engine/listexport.h"
#include "engine/tablemodel.h"
#include "engine/tablewindow.h"
#include "vexa32/gui/errordialog.h"
#include "vexa32/platform/host.h"
#include "viewer/arrange/arrangecontroller.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QProgressDialog>
#include <QTableView>

using namespace Engine;

namespace {

// A section name as part of a file name: characters that file systems refuse become "_".
QString FileNamePart(const QString &text)
{
    // Blanks at the ends are trimmed first. For example, "Q1/Q2: sales" becomes "Q1_Q2_ sales". A
    // name that is blank or empty gives "section", but "///" gives "___".
    QString part;
    for (const QChar c : text.trimmed()) {
        part += (c.isLetterOrNumber() || c == u'-' || c == u'_' || c == u' ') ? c : QChar(u'_');
    }
    return part.isEmpty() ? QStringLiteral("section") : part;
}

QString RowsText(qint64 rows)
{
    // For example, 1 gives "1 record" and 0 gives "0 records".
    return rows == 1 ? QStringLiteral("1 record") : QStringLiteral("%1 records").arg(rows);
}

} // namespace

SectionExport::SectionExport(const Parts &parts) : m_parts(parts)
{
    m_item = parts.exportItem;
    connect(m_item, &QAction::triggered, this, [this] { MenuFileExport_Click(); });
    // The enabled state is only worked out when the File menu opens, and the item starts disabled
    // until then.
    connect(parts.fileMenu, &QMenu::aboutToShow, this, [this] { m_item->setEnabled(available()); });
    m_item->setEnabled(false);
}

void SectionExport::setDialog(Dialog dialog)
{
    m_dialog = std::move(dialog);
}

bool SectionExport::available() const
{
    // An unset comparing callback counts as not comparing.
    return !m_parts.window->currentFile().isEmpty() && !m_parts.list->isHidden() &&
           !(m_parts.comparing && m_parts.comparing());
}

ExportDialog::Choice SectionExport::suggestion() const
{
    const QString current = m_parts.window->currentFile();
    // The host form of the path is used when HostPath gives one. For example, "/data/stock.tbl"
    // with section "A/B", Csv and no folder remembered suggests "/data/stock - A_B.csv".
    const std::optional<QString> host = Vexa32::Platform::HostPath(current);
    const QFileInfo table(host.value_or(current));
    const QString folder = m_folder.isEmpty() ? table.absolutePath() : m_folder;
    ExportDialog::Choice choice;
    choice.format = m_format;
    choice.unpadded = m_unpadded;
    choice.target =
        QDir(folder).filePath(QStringLiteral("%1 - %2.%3")
                                  .arg(table.completeBaseName(), FileNamePart(m_parts.section()),
                                       ExportDialog::extension(m_format)));
    return choice;
}

void SectionExport::MenuFileExport_Click()
{
    // The item's state may be out of date between menu openings, so the conditions are checked
    // again.
    if (!available()) {
        return;
    }
    std::optional<ExportDialog::Choice> choice;
    if (m_dialog) {
        choice = m_dialog(suggestion());
    } else {
        ExportDialog dialog(suggestion(), m_parts.list->window());
        if (dialog.exec() == QDialog::Accepted) {
            choice = dialog.choice();
        }
    }
    // When the dialog is cancelled or leaves the name empty, nothing is written and the remembered
    // choices stay as they were.
    if (!choice || choice->target.isEmpty()) {
        return;
    }
    m_format = choice->format;
    m_unpadded = choice->unpadded;
    m_folder = QFileInfo(choice->target).absolutePath();

    // The progress dialog shows only after 500 ms. Auto close and reset are off, so reaching the
    // maximum neither hides it nor clears the cancel state; it is closed explicitly after the
    // export.
    QProgressDialog progress(QStringLiteral("Writing %1...").arg(choice->target),
                             QStringLiteral("Cancel"), 0, 100, m_parts.list->window());
    progress.setObjectName(QStringLiteral("ExportProgress"));
    progress.setWindowTitle(QStringLiteral("Export section"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setValue(0);

    ExportRequest request;
    request.target = choice->target;
    request.openTableFile = Vexa32::Platform::HostPath(m_parts.window->currentFile())
                                .value_or(m_parts.window->currentFile());
    request.format = choice->format;
    request.unpadded = choice->unpadded;
    // The columns as the list shows them: hidden ones left out, moved ones where they are.
    request.columns = ShownColumns(m_parts.list->horizontalHeader());
    // The callback's return value tells ExportList whether to go on. For example, done
    // 3,000,000,000 of 6,000,000,000 shows 500, and a total of 0 shows the full 1000.
    const ExportResult result =
        ExportList(*m_parts.model, request, [&progress](qint64 done, qint64 total) {
            // The bar counts in parts per thousand: row counts may pass an int's range.
            const int value = total > 0 ? int(done * 1000 / total) : 1000;
            if (progress.maximum() != 1000) {
                progress.setMaximum(1000);
            }
            progress.setValue(value);
            return !progress.wasCanceled();
        });
    progress.close();

    switch (result.status) {
    // The count reported is the model's row count at this point.
    case ExportResult::Status::Written:
        m_parts.window->setStatusPanel(
            1, QStringLiteral("Exported %1 to %2")
                   .arg(RowsText(m_parts.model->rowCount()), QFileInfo(choice->target).fileName()));
        break;
    case ExportResult::Status::Cancelled:
        m_parts.window->setStatusPanel(1, QStringLiteral("Export cancelled; nothing was written"));
        break;
    case ExportResult::Status::Failed:
        m_parts.window->setStatusPanel(1, QStringLiteral("Ready"));
        Vexa32::ShowErrorMessage(QString(), QStringLiteral("Cannot export"), result.message);
        break;
    }
}
