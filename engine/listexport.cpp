/*
 * Exports the model's rows: their listing indices are taken in display order, then handed to a
 * ListWriter in steps of RowsPerStep, which writes through a Utf8Output into a QSaveFile. A
 * failure at any point (opening, a write seen through out.ok(), the final flush, the commit)
 * becomes a Failed result worded by reasonOf(), and returning before commit() leaves the target
 * untouched. The checks on the target run before anything is opened.
 */
#include "engine/listexport.h"

#include "engine/tablemodel.h"
#include "engine/utf8output.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <span>
#include <vector>

namespace Engine {

namespace {

// Rows written between two progress reports: often enough for a responsive cancel, rarely
// enough to cost nothing.
constexpr qsizetype RowsPerStep = 8192;

bool sameFile(const QFileInfo &a, const QFileInfo &b)
{
    // Cleaned absolute paths match even when the file does not exist; canonical paths also see
    // through links, but are empty for a missing file, hence the empty check.
    if (QDir::cleanPath(a.absoluteFilePath()) == QDir::cleanPath(b.absoluteFilePath()))
        return true;
    const QString canonical = a.canonicalFilePath();
    return !canonical.isEmpty() && canonical == b.canonicalFilePath();
}

QString reasonOf(const QSaveFile &file)
{
    if (file.error() == QFileDevice::PermissionsError)
        return QStringLiteral("Permission denied");
    const QString text = file.errorString();
    return text.isEmpty() ? QStringLiteral("Write error") : text;
}

} // namespace

ExportResult ExportList(const TableListModel &model, const ExportRequest &request,
                        const ExportProgress &progress)
{
    const auto failed = [&request](const QString &why) {
        return ExportResult{ExportResult::Status::Failed,
                            QStringLiteral("Cannot write %1: %2").arg(request.target, why)};
    };
    const auto cancelled = [] { return ExportResult{ExportResult::Status::Cancelled, QString()}; };

    if (request.target.isEmpty())
        return failed(QStringLiteral("No file name"));
    const QFileInfo target(request.target);
    if (!request.openTableFile.isEmpty() && sameFile(target, QFileInfo(request.openTableFile)))
        return failed(QStringLiteral("It is the open table file"));
    if (target.isDir())
        return failed(QStringLiteral("Is a folder"));
    if (target.exists() && !target.isFile())
        return failed(QStringLiteral("Not a regular file"));

    QSaveFile file(request.target);
    if (!file.open(QIODevice::WriteOnly))
        return failed(reasonOf(file));
    Utf8Output out([&file](const char *data, std::size_t size) {
        return file.write(data, static_cast<qint64>(size)) == static_cast<qint64>(size);
    });

    // Display row r maps here to its listing row, so the writer sees the sort and filter order.
    std::vector<int> rows(static_cast<std::size_t>(model.rowCount()));
    for (std::size_t r = 0; r < rows.size(); ++r)
        rows[r] = model.sourceRow(static_cast<int>(r));
    const auto total = static_cast<qint64>(rows.size());
    if (progress && !progress(0, total))
        return cancelled(); // the save file discards what it holds

    ListWriter writer(model.listing(), request.format, out, request.unpadded, request.columns);
    const std::span<const int> all(rows);
    for (std::size_t done = 0; done < all.size();) {
        const std::size_t step = std::min(all.size() - done, std::size_t(RowsPerStep));
        writer.rows(all.subspan(done, step));
        done += step;
        if (!out.ok())
            return failed(reasonOf(file));
        // After the last step no report is made here; the one after finish() reports the total.
        if (progress && done < all.size() && !progress(static_cast<qint64>(done), total))
            return cancelled();
    }
    writer.finish();
    if (!out.flush())
        return failed(reasonOf(file));
    if (progress && !progress(total, total))
        return cancelled();
    // Only commit() renames the temporary over the target, so a cancel at the final report still
    // leaves the target as it was.
    if (!file.commit())
        return failed(reasonOf(file));
    return ExportResult{ExportResult::Status::Written, QString()};
}

} // namespace Engine
