/*
 * Writes test table files byte for byte, making the parent folders first and ending the program
 * with qFatal on any failure, and makes the temporary folder TempTables holds.
 */
#include "tests/support/temptable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace TestSupport {

QString WriteTable(const QString &folder, const QString &name, QByteArrayView bytes)
{
    const QString path = folder + u'/' + name;
    QFile file(path);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()) ||
        !file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes.data(), bytes.size()) != bytes.size() || !file.flush()) {
        qFatal("cannot write %s", qPrintable(path));
    }
    return path;
}

TempTables::TempTables()
{
    if (!m_dir.isValid()) {
        qFatal("cannot make a temporary folder: %s", qPrintable(m_dir.errorString()));
    }
}

} // namespace TestSupport
