/*
 * Carries the file associations of a registry script over to the desktop's own files: the script
 * is decoded as CP1252 and parsed, each removed class loses its desktop entry, MIME package and
 * mimeapps.list default, and each class gets a desktop entry, a MIME package and a default line.
 * ExecArguments checks that a class's command runs the served program and turns it into an
 * argument list; UpdateMimeApps and RemoveFromMimeApps edit the text of mimeapps.list. Removals
 * run before additions, and the MIME and desktop caches are refreshed once, at the end, when an
 * entry or package was written or removed. Messages and the lists of written and removed files
 * collect in one ImportResult.
 */
#include "importer/desktopfiles.h"

#include "importer/desktopentry.h"
#include "importer/regscript.h"
#include "vexa32/cp1252.h"
#include "vexa32/platform/host.h"
#include "vexa32/profile.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <optional>

namespace RegImport {

namespace {

bool HasControlCharacter(const QString &text)
{
    for (const QChar c : text) {
        // C0 controls and DEL count, so a command holding a tab (0x09) or a stray CR is refused.
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    }
    return false;
}

bool IsValidExtension(const QString &ext)
{
    // One to 32 characters from letters, digits, underscore, plus and minus; "tar.gz" fails on its
    // dot and is skipped with a message.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_+-]{1,32}$"));
    return pattern.match(ext).hasMatch();
}

// Creates the parent folder first; the path goes to writtenFiles only on success, and each failure
// adds one message and returns false.
bool WriteFile(const QString &path, const QByteArray &bytes, ImportResult &result)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        result.messages << QStringLiteral("cannot create the folder of %1").arg(path);
        return false;
    }
    QSaveFile file(path);
    // QSaveFile replaces the target only on commit, so a short write or a failed commit leaves the
    // previous file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        result.messages << QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    result.writtenFiles << path;
    return true;
}

// Builds a shared-mime-info package that declares one type as a subclass of text/plain, with the
// description (or the progId when it is empty) as comment and one case-insensitive glob per
// extension, lower-cased: "TXT" gives "*.txt".
QByteArray MimePackage(const ClassAssociation &cls, const QStringList &extensions,
                       const QString &mimeType)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("mime-info"));
    xml.writeDefaultNamespace(
        QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info"));
    xml.writeStartElement(QStringLiteral("mime-type"));
    xml.writeAttribute(QStringLiteral("type"), mimeType);
    xml.writeTextElement(QStringLiteral("comment"),
                         cls.description.isEmpty() ? cls.progId : cls.description);
    xml.writeEmptyElement(QStringLiteral("sub-class-of"));
    xml.writeAttribute(QStringLiteral("type"), QStringLiteral("text/plain"));
    for (const QString &ext : extensions) {
        xml.writeEmptyElement(QStringLiteral("glob"));
        xml.writeAttribute(QStringLiteral("pattern"), QStringLiteral("*.") + ext.toLower());
        xml.writeAttribute(QStringLiteral("case-sensitive"), QStringLiteral("false"));
    }
    // The first call closes mime-type, the second mime-info.
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

// Skipped silently when the tool is not on PATH; its stderr is forwarded and its stdout discarded.
void RunIfInstalled(const QString &tool, const QString &folder, ImportResult &result)
{
    const QString path = QStandardPaths::findExecutable(tool);
    if (path.isEmpty())
        return;
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(path, {folder});
    // A timeout after 60 seconds or a nonzero exit only adds a message; the caller's ok is left as
    // it was.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        result.messages << QStringLiteral("%1 failed").arg(tool);
}

// The desktop entry file that the desktop finds first for an id: in dataHome, then in each
// data folder. Empty when there is none.
QString FindDesktopEntry(const QString &desktopFile, const Target &target)
{
    // dataHome comes first, so a user's entry shadows one of the same name in the system folders.
    QStringList folders{target.dataHome};
    folders << target.dataDirs;
    for (const QString &folder : folders) {
        const QString path = folder + QStringLiteral("/applications/") + desktopFile;
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}

bool SameFile(const QString &a, const QString &b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    // canonicalFilePath resolves links and is empty for a path that does not exist, so two missing
    // files never count as the same.
    const QString canonicalA = QFileInfo(a).canonicalFilePath();
    return !canonicalA.isEmpty() && canonicalA == QFileInfo(b).canonicalFilePath();
}

// Whether the MIME package at path declares mimeType and no other type, as the packages
// written here do.
bool IsOwnMimePackage(const QString &path, const QString &mimeType)
{
    QFile file(path);
    // A package larger than 256 KiB is never treated as one of ours, so it is never removed.
    constexpr qint64 maxPackageSize = 256 * 1024;
    if (file.size() > maxPackageSize || !file.open(QIODevice::ReadOnly))
        return false;
    QXmlStreamReader xml(&file);
    QStringList types;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement &&
            xml.name() == QLatin1String("mime-type"))
            types << xml.attributes().value(QLatin1String("type")).toString();
    }
    // A parse error, a second mime-type or a different type means the package is not ours; one
    // declaring two types is left in place.
    return !xml.hasError() && types == QStringList{mimeType};
}

bool RemoveFile(const QString &path, ImportResult &result)
{
    if (!QFile::remove(path)) {
        result.messages << QStringLiteral("cannot remove %1").arg(path);
        return false;
    }
    result.removedFiles << path;
    return true;
}

// Takes back the association of one class: see the header. *removedFiles is set when a
// desktop entry or a MIME package went, so that the caches are refreshed.
bool RemoveAssociation(const QString &id, const QString &mimeType, const Target &target,
                       ImportResult &result, bool *removedFiles)
{
    bool ok = true;
    const QString desktopFile = id + QStringLiteral(".desktop");
    const QString entry = target.dataHome + QStringLiteral("/applications/") + desktopFile;
    bool otherEntry = false;
    // The user's entry is removed only when the program it runs is the served program.
    if (QFileInfo(entry).isFile()) {
        if (SameFile(DesktopEntryProgram(entry), target.program)) {
            ok = RemoveFile(entry, result);
            *removedFiles = *removedFiles || ok;
        } else {
            // Someone else's entry under this id; its MIME package may be paired with it.
            otherEntry = true;
        }
    }
    const QString package =
        target.dataHome + QStringLiteral("/mime/packages/") + id + QStringLiteral(".xml");
    // The package is kept when a foreign entry holds this id, and also when it declares anything
    // besides mimeType.
    if (!otherEntry && QFileInfo(package).isFile() && IsOwnMimePackage(package, mimeType)) {
        const bool removed = RemoveFile(package, result);
        *removedFiles = *removedFiles || removed;
        ok = removed && ok;
    }

    const QString mimeApps = target.configHome + QStringLiteral("/mimeapps.list");
    // Without mimeapps.list there is no default to take back, so ok reflects only the file
    // removals.
    if (!QFileInfo::exists(mimeApps))
        return ok;
    QFile old(mimeApps);
    if (!old.open(QIODevice::ReadOnly)) {
        result.messages << QStringLiteral("cannot read %1").arg(mimeApps);
        // An unreadable mimeapps.list fails the removal without the success message, even if files
        // were removed above.
        return false;
    }
    const QByteArray bytes = old.readAll();
    old.close();
    const QString existing = QString::fromUtf8(bytes);
    const QString updated = RemoveFromMimeApps(existing, mimeType, desktopFile);
    if (updated != existing) {
        // Written only when our entry was there, so that a file we have nothing in is never
        // rewritten.
        ok = WriteFile(mimeApps, updated.toUtf8(), result) && ok;
    }
    if (ok)
        result.messages << QStringLiteral("removed the association of %1").arg(mimeType);
    return ok;
}

} // namespace

QString XdgHome(const char *variable, const QString &fallback)
{
    // Empty or relative values are ignored: XDG_DATA_HOME="data" falls back to the home folder
    // plus fallback.
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    return QDir::homePath() + u'/' + fallback;
}
// Returns the served program's canonical path followed by the options, or an empty list with
// *error set. Example: "C:\Prog\app.exe" /open "%1" leaves "C:\Prog\app.exe" /open, so path is
// C:\Prog\app.exe and the options give {served, "/open"}.
QStringList ExecArguments(const QString &command, const Target &target, QString *error)
{
    auto refuse = [&](const QString &why) {
        if (error)
            *error = why;
        return QStringList();
    };
    QString rest = command.trimmed();
    // The quoted form is tested first; otherwise chopping "%1" would leave a lone quote at the
    // end.
    if (rest.endsWith(QLatin1String("\"%1\"")))
        rest.chop(4);
    else if (rest.endsWith(QLatin1String("%1")))
        rest.chop(2);
    else
        return refuse(QStringLiteral("the command does not pass the file (%1)"));
    rest = rest.trimmed();
    if (rest.isEmpty())
        return refuse(QStringLiteral("the command names no program"));
    if (HasControlCharacter(rest))
        return refuse(QStringLiteral("the command holds control characters"));

    QString path;
    QString options;
    if (rest.startsWith(u'"')) {
        const qsizetype end = rest.indexOf(u'"', 1);
        if (end < 0)
            return refuse(QStringLiteral("unbalanced quotes in the command"));
        path = rest.mid(1, end - 1);
        options = rest.mid(end + 1);
    } else {
        // As the shell reads an unquoted path with blanks: up to the first ".exe" that
        // ends a word; without one, the whole text.
        static const QRegularExpression exe(QStringLiteral("\\.exe(?= |$)"),
                                            QRegularExpression::CaseInsensitiveOption);
        // The match must be ".exe" followed by a blank or the end: "C:\Program Files\App\app.exe
        // -x" gives that path and the options " -x".
        const auto match = exe.match(rest);
        const qsizetype end = match.hasMatch() ? match.capturedEnd() : rest.size();
        path = rest.left(end);
        options = rest.mid(end);
    }
    if (path.contains(u'%'))
        return refuse(QStringLiteral("the program path holds a field code"));

    // Only the program this importer serves may be registered: the named path, links
    // resolved, must be that executable (on this host without the ".exe" of the suite's
    // spelling), or, where no such file exists, the program's own path as the suite
    // records it (its main folder and executable name).
    const QString served = QFileInfo(target.program).canonicalFilePath();
    if (served.isEmpty())
        return refuse(QStringLiteral("the program served is not found: %1").arg(target.program));
    // Either a Unix root or a drive letter with a colon counts as absolute.
    const bool absolute =
        path.startsWith(u'/') || (path.size() >= 2 && path[0].isLetter() && path[1] == u':');
    if (!absolute)
        return refuse(QStringLiteral("the program path is not absolute: %1").arg(path));
    const bool isExe = path.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive);
    // With ".exe", the name without it is tried too, as the host may hold the executable under
    // either.
    QStringList named{path};
    if (isExe)
        named << path.chopped(4);
    bool found = false;
    for (const QString &candidate : named) {
        // Candidates that map to no existing host file are skipped; the first that does must be
        // the served program, otherwise the command is refused.
        const std::optional<QString> host = Vexa32::Platform::HostPath(candidate);
        const QString real = host ? QFileInfo(*host).canonicalFilePath() : QString();
        if (real.isEmpty())
            continue;
        if (real != served)
            return refuse(QStringLiteral("the script names another program: %1").arg(path));
        found = true;
        break;
    }
    // No candidate exists on the host, so the path must equal, ignoring case, the recorded
    // moduleDir plus the program's file name and ".exe".
    if (!found) {
        const QString recorded = target.moduleDir.isEmpty()
                                     ? QString()
                                     : Vexa32::NormalizeDir(target.moduleDir) +
                                           QFileInfo(target.program).fileName() +
                                           QStringLiteral(".exe");
        if (recorded.isEmpty() || path.compare(recorded, Qt::CaseInsensitive) != 0)
            return refuse(QStringLiteral("the script names another program: %1").arg(path));
    }
    // The script's spelling of the program is replaced by the served path; options are split on
    // blanks with empty parts dropped.
    QStringList args{served};
    args << options.split(u' ', Qt::SkipEmptyParts);
    return args;
}

// Sets mimeType's default in [Default Applications], adding that section at the end when it is
// missing; the result always ends in exactly one newline.
QString UpdateMimeApps(const QString &existing, const QString &mimeType, const QString &desktopId)
{
    const QString header = QStringLiteral("[Default Applications]");
    const QString entry = mimeType + u'=' + desktopId;
    QStringList lines = existing.split(u'\n');
    // Text ending in a newline splits into a trailing empty element; dropping it keeps blank lines
    // from piling up on each update.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    qsizetype section = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].trimmed() == header) {
            section = i;
            break;
        }
    }
    if (section < 0) {
        // A blank line separates the new section from a non-blank last line: "[Added
        // Associations]\nx=y\n" becomes that text, a blank line, the header and the entry.
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
            lines << QString();
        lines << header << entry;
        return lines.join(u'\n') + u'\n';
    }
    qsizetype insertAt = section + 1;
    bool replaced = false;
    for (qsizetype i = section + 1; i < lines.size();) {
        const QString trimmed = lines[i].trimmed();
        // The section ends at the next header.
        if (trimmed.startsWith(u'['))
            break;
        const qsizetype eq = trimmed.indexOf(u'=');
        // The first line for this type is replaced and any later one in the section removed, so
        // the type ends up with one default.
        if (eq > 0 && trimmed.left(eq).trimmed() == mimeType) {
            if (replaced) {
                lines.removeAt(i);
                continue;
            }
            lines[i] = entry;
            replaced = true;
        }
        // insertAt follows the last non-blank line, so a new entry goes before the blank lines
        // that separate the next section.
        if (!trimmed.isEmpty())
            insertAt = i + 1;
        ++i;
    }
    if (!replaced)
        lines.insert(insertAt, entry);
    return lines.join(u'\n') + u'\n';
}

// Drops desktopFile from mimeType's handlers in every [Default Applications] section, removing a
// line left with no handler; when nothing changed the input comes back as it is, which the caller
// compares to skip rewriting.
QString RemoveFromMimeApps(const QString &existing, const QString &mimeType,
                           const QString &desktopFile)
{
    QStringList lines = existing.split(u'\n');
    bool inDefaults = false;
    bool changed = false;
    for (qsizetype i = 0; i < lines.size();) {
        // A line may end in CR; it is kept with the line.
        const QString trimmed = lines[i].trimmed();
        if (trimmed.startsWith(u'[')) {
            // Each header resets the flag, so lines under other sections are never touched.
            inDefaults = trimmed == QLatin1String("[Default Applications]");
            ++i;
            continue;
        }
        // The key is read before the first '=' of the untrimmed line and compared trimmed.
        const qsizetype eq = lines[i].indexOf(u'=');
        if (!inDefaults || trimmed.startsWith(u'#') || eq < 0 ||
            lines[i].left(eq).trimmed() != mimeType) {
            ++i;
            continue;
        }
        QStringList handlers = lines[i].mid(eq + 1).trimmed().split(u';');
        const qsizetype before = handlers.size();
        handlers.removeIf([&](const QString &h) { return h.trimmed() == desktopFile; });
        if (handlers.size() == before) {
            ++i;
            continue;
        }
        changed = true;
        // "a.desktop;" splits into {"a.desktop", ""}; after removal only an empty part remains, so
        // the whole line goes.
        if (handlers.join(QString()).trimmed().isEmpty()) {
            lines.removeAt(i);
            continue;
        }
        // The value was trimmed, so a CR ending the line is added back to keep the file's line
        // endings.
        const QString ending = lines[i].endsWith(u'\r') ? QStringLiteral("\r") : QString();
        lines[i] = lines[i].left(eq + 1) + handlers.join(u';') + ending;
        ++i;
    }
    return changed ? lines.join(u'\n') : existing;
}

ImportResult ImportScript(const QByteArray &scriptBytes, const Target &target)
{
    ImportResult result;
    // Relative folders are refused before anything is read or written.
    if (!QDir::isAbsolutePath(target.dataHome) || !QDir::isAbsolutePath(target.configHome)) {
        result.messages << QStringLiteral("the data and configuration folders must be absolute");
        return result;
    }
    const ParseResult parsed = ParseScript(Vexa32::DecodeCp1252(scriptBytes));
    if (!parsed.ok) {
        result.messages << parsed.error;
        return result;
    }
    // Such a script ends with result.ok false.
    if (parsed.classes.isEmpty() && parsed.removedClasses.isEmpty())
        result.messages << QStringLiteral("no file extension is associated");

    bool allOk = true;
    bool wroteEntry = false;
    for (qsizetype index = 0; index < parsed.removedClasses.size(); ++index) {
        // The same names as the association gave the class.
        const QString &progId = parsed.removedClasses[index];
        // The first removed class takes the target's own names, matching what the first added
        // class would have been given.
        const bool own = index == 0 && !target.desktopId.isEmpty() && !target.mimeType.isEmpty();
        const QString id = own ? DesktopIdFor(target.desktopId) : DesktopIdFor(progId);
        const QString mimeType = own ? target.mimeType : MimeTypeFor(progId);
        // A class with no derivable id or type is skipped without a message and without failing.
        if (id.isEmpty() || mimeType.isEmpty())
            continue;
        allOk = RemoveAssociation(id, mimeType, target, result, &wroteEntry) && allOk;
    }
    const QString applications = target.dataHome + QStringLiteral("/applications");
    const QString packages = target.dataHome + QStringLiteral("/mime/packages");
    for (qsizetype index = 0; index < parsed.classes.size(); ++index) {
        const ClassAssociation &cls = parsed.classes[index];
        // The served program's own names go to the first class only, so that further
        // classes of a script do not overwrite its files.
        const bool own = index == 0 && !target.desktopId.isEmpty() && !target.mimeType.isEmpty();
        const QString id = own ? DesktopIdFor(target.desktopId) : DesktopIdFor(cls.progId);
        const QString mimeType = own ? target.mimeType : MimeTypeFor(cls.progId);
        QStringList extensions;
        for (const QString &ext : cls.extensions) {
            if (IsValidExtension(ext))
                extensions << ext;
            else
                result.messages << QStringLiteral("extension skipped: %1").arg(ext);
        }
        QString why;
        const QStringList exec = ExecArguments(cls.command, target, &why);
        // A class fails when a name is empty, no valid extension remains or the command is
        // refused; why carries the refusal into the message.
        if (id.isEmpty() || mimeType.isEmpty() || extensions.isEmpty() || exec.isEmpty()) {
            result.messages << QStringLiteral("class %1 not associated%2")
                                   .arg(cls.progId,
                                        why.isEmpty() ? QString() : QStringLiteral(": ") + why);
            allOk = false;
            continue;
        }
        const QString iconName = own ? id : QFileInfo(target.program).fileName();
        const QString desktopFile = id + QStringLiteral(".desktop");
        bool ok = true;
        const QString found = FindDesktopEntry(desktopFile, target);
        // exec.first() is the served canonical path, so an installed entry that runs it is reused
        // and nothing is written for this class.
        if (!found.isEmpty() && SameFile(DesktopEntryProgram(found), exec.first())) {
            // An installed entry (and its MIME package) already runs the program.
            result.messages << QStringLiteral("using the desktop entry %1").arg(found);
        } else {
            wroteEntry = true;
            ok = WriteFile(applications + u'/' + desktopFile,
                           DesktopEntry(cls, exec, mimeType, iconName), result);
            ok = WriteFile(packages + u'/' + id + QStringLiteral(".xml"),
                           MimePackage(cls, extensions, mimeType), result) &&
                 ok;
        }
        const QString mimeApps = target.configHome + QStringLiteral("/mimeapps.list");
        QFile old(mimeApps);
        QString existing;
        // When the file cannot be opened, for instance before it exists, the text starts empty.
        if (old.open(QIODevice::ReadOnly))
            existing = QString::fromUtf8(old.readAll());
        old.close();
        // mimeapps.list is rewritten for every associated class, one type at a time.
        ok =
            WriteFile(mimeApps, UpdateMimeApps(existing, mimeType, desktopFile).toUtf8(), result) &&
            ok;
        if (ok)
            result.messages << QStringLiteral("associated %1 with %2 (%3)")
                                   .arg(extensions.join(QStringLiteral(", ")), exec.first(),
                                        mimeType);
        allOk = allOk && ok;
    }
    // The caches are refreshed when an entry or a MIME package was written or removed here;
    // an installed entry's are the system's.
    if (wroteEntry) {
        RunIfInstalled(QStringLiteral("update-mime-database"),
                       target.dataHome + QStringLiteral("/mime"), result);
        RunIfInstalled(QStringLiteral("update-desktop-database"), applications, result);
    }
    // A script with neither classes nor removals is never a success, even though nothing failed.
    result.ok = allOk && (!parsed.classes.isEmpty() || !parsed.removedClasses.isEmpty());
    return result;
}

QString DataHome()
{
    // Per the XDG rule, falls back to ~/.local/share when the variable is unset or relative.
    return XdgHome("XDG_DATA_HOME", QStringLiteral(".local/share"));
}

QString ConfigHome()
{
    return XdgHome("XDG_CONFIG_HOME", QStringLiteral(".config"));
}

QStringList DataDirs()
{
    QStringList dirs;
    const QString value = qEnvironmentVariable("XDG_DATA_DIRS");
    // Relative entries are dropped; when none remain, the XDG defaults below are used.
    for (const QString &dir : value.split(u':', Qt::SkipEmptyParts)) {
        if (QDir::isAbsolutePath(dir))
            dirs << QDir::cleanPath(dir);
    }
    if (dirs.isEmpty())
        dirs = {QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")};
    return dirs;
}

} // namespace RegImport
