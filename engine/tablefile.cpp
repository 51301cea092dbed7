/*
 * Turns a host path into an open, unbuffered QFile and reads it, reporting each failure as a
 * LoadError with a short reason. OpenTableFile checks the path before opening, ReadTableChunk
 * wraps single reads, and ReadTableFile repeats those reads into one byte array.
 */
#include "engine/tablefile.h"

#include <QFileInfo>
#include <algorithm>

namespace Engine {

LoadError::LoadError(const QString &fileName, const QString &reason)
    : std::runtime_error(QStringLiteral("Cannot read %1: %2").arg(fileName, reason).toStdString()),
      m_fileName(fileName), m_reason(reason)
{
}

QString LoadError::message() const
{
    return QStringLiteral("Cannot read %1: %2").arg(m_fileName, m_reason);
}

std::unique_ptr<QFile> OpenTableFile(const QString &fname)
{
    const QFileInfo info(fname);
    // The tests run from most basic to least, so a missing path reports that before any type or
    // permission test.
    if (fname.isEmpty() || !info.exists())
        throw LoadError(fname, QStringLiteral("No such file"));
    if (info.isDir())
        throw LoadError(fname, QStringLiteral("Is a folder"));
    if (!info.isFile())
        throw LoadError(fname, QStringLiteral("Not a regular file"));
    auto file = std::make_unique<QFile>(fname);
    // Unbuffered: the engine reads large pieces itself, a second copy would only cost.
    if (!file->open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        switch (file->error()) {
        case QFileDevice::PermissionsError:
            throw LoadError(fname, QStringLiteral("Permission denied"));
        default:
            // An open failure other than a permissions error still reports "Permission denied"
            // when the host says the file is unreadable, and only otherwise the open's own error
            // text.
            if (!info.isReadable())
                throw LoadError(fname, QStringLiteral("Permission denied"));
            throw LoadError(fname, file->errorString());
        }
    }
    return file;
}

qsizetype ReadTableChunk(QFile &file, const QString &fname, char *buffer, qsizetype maxBytes)
{
    const qint64 got = file.read(buffer, maxBytes);
    if (got < 0)
        throw LoadError(fname, file.errorString().isEmpty() ? QStringLiteral("Read error")
                                                            : file.errorString());
    return static_cast<qsizetype>(got);
}

QByteArray ReadTableFile(const QString &fname)
{
    const std::unique_ptr<QFile> file = OpenTableFile(fname);
    QByteArray bytes;
    const qint64 size = file->size();
    // Pieces of the file's size (at most 1 MB), and room for the whole file and one more
    // piece, so the final empty read does not copy.
    const qsizetype kChunk = qsizetype(std::clamp<qint64>(size + 1, 4096, qint64(1) << 20));
    bytes.reserve(static_cast<qsizetype>(size > 0 ? size : 0) + kChunk);
    // Reading goes on until a read returns 0, so a file that grew after size() was taken is still
    // read whole.
    for (;;) {
        const qsizetype old = bytes.size();
        bytes.resize(old + kChunk);
        const qsizetype got = ReadTableChunk(*file, fname, bytes.data() + old, kChunk);
        bytes.resize(old + got);
        if (got == 0)
            break;
    }
    return bytes;
}

} // namespace Engine
