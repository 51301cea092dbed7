#pragma once
// Opening and reading a table file from disk. The one place where a file name given to
// the engine turns into an open file.
//
// Every function throws LoadError (below) with a short reason when the file cannot be
// opened or read: "No such file", "Is a folder", "Not a regular file",
// "Permission denied", or the host's own description of a read error.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <memory>
#include <stdexcept>

namespace Engine {

// A table file that cannot be opened or read. Thrown by the functions below and by the
// readers built on them (the loader, the parser, the comparison); the reason is short
// text meant to be shown to the user.
class LoadError : public std::runtime_error
{
public:
    LoadError(const QString &fileName, const QString &reason);
    const QString &fileName() const { return m_fileName; }
    const QString &reason() const { return m_reason; }
    // "Cannot read <file>: <reason>"
    QString message() const;

private:
    QString m_fileName;
    QString m_reason;
};

// Opens fname (a host path) for reading. Only regular files are opened, so a folder or a
// pipe never blocks or reads as an empty table.
std::unique_ptr<QFile> OpenTableFile(const QString &fname);

// Reads up to maxBytes into buffer at offset; returns the number read, 0 at the end.
qsizetype ReadTableChunk(QFile &file, const QString &fname, char *buffer, qsizetype maxBytes);

// The whole contents of fname.
QByteArray ReadTableFile(const QString &fname);

} // namespace Engine
