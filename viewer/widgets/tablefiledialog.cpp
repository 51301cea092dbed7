/*
 * Runs a non-native open dialog with two name filters, preselects the first filter and returns the
 * first chosen path.
 */
#include "viewer/widgets/tablefiledialog.h"

std::optional<QString> AskTableFileName(QWidget *parent, const QString &title,
                                        const QString &objectName, const QString &directory,
                                        QFileDialog::FileMode mode)
{
    QFileDialog dialog(parent, title, directory);
    dialog.setObjectName(objectName);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(mode);
    // The last bracket holds the patterns; the letter classes match .tbl in any case even on
    // case-sensitive file systems.
    dialog.setNameFilters({QStringLiteral("Zorath TBL files (*.TBL) (*.[tT][bB][lL])"),
                           QStringLiteral("All Files (*.*) (*)")});
    dialog.selectNameFilter(dialog.nameFilters().constFirst());
    // An accepted dialog with no selection counts as a cancel.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().constFirst();
}
