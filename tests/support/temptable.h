#pragma once
// Table files written for a test. WriteTable puts bytes into a file of a folder, creating
// the folders; TempTables is a temporary folder of such files, removed with it.
//
// The bytes are written as given, so a test spells the file's encoding in its text: 8-bit
// characters as single bytes ("\xE9lan"), UTF-8 as their sequences ("\xC3\xA9lan"), line
// ends as CR LF, LF or CR as the case needs.
//
// A file that cannot be written ends the test program (qFatal): the test would only fail
// later for a reason that hides this one.

#include <QByteArrayView>
#include <QString>
#include <QTemporaryDir>

namespace TestSupport {

// Writes bytes to folder/name (name may hold "/"), replacing the file; its host path.
QString WriteTable(const QString &folder, const QString &name, QByteArrayView bytes);

class TempTables
{
public:
    TempTables();
    TempTables(const TempTables &) = delete;
    TempTables &operator=(const TempTables &) = delete;

    // The host folder, without a trailing "/".
    QString folder() const { return m_dir.path(); }
    // The host path of a file in the folder, written or not.
    QString path(const QString &name) const { return m_dir.filePath(name); }
    // Writes a table file into the folder; its host path.
    QString write(const QString &name, QByteArrayView bytes) const
    {
        return WriteTable(folder(), name, bytes);
    }

private:
    QTemporaryDir m_dir;
};

} // namespace TestSupport
