/*
 * Turns the importer's inputs into plain data. ParseScript splits a REGEDIT4 text into lines and
 * records the default value of each HKEY_CLASSES_ROOT key in a map keyed by lower-case path. It
 * then walks the extension keys in script order and builds one ClassAssociation for each class
 * they point to. ParseCommandLine peels single-letter switches off the command line and takes the
 * rest as the script path. IsInShellFolder compares canonical host folders, and FindSuiteFolders
 * reads the suite settings in a fixed order with a fallback.
 */
#include "importer/regscript.h"

#include "vexa32/platform/host.h"
#include "vexa32/profile.h"
#include "vexa32/settings.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QXmlStreamWriter>
#include <optional>

namespace RegImport {

namespace {

const QString kClassesRoot = QStringLiteral("HKEY_CLASSES_ROOT\\");

// A string value of the script: "text" with \\ and \" escapes. nullopt when malformed.
std::optional<QString> ParseStringValue(QStringView text)
{
    // The caller has already cut off the leading "@=", so the value must begin with its opening
    // quote.
    if (!text.startsWith(u'"'))
        return std::nullopt;
    QString value;
    qsizetype i = 1;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\\' && i + 1 < text.size()) {
            value += text[++i];
        } else if (c == u'"') {
            break;
        } else {
            value += c;
        }
    }
    // The value is malformed when the loop ran off the end without a closing quote, or when
    // anything but blanks follows that quote. For example, "a\"b" gives a"b, while "ab" x gives
    // nullopt.
    if (i >= text.size() || !text.mid(i + 1).trimmed().isEmpty())
        return std::nullopt;
    return value;
}

} // namespace

// One key line of the script. order is the position where the key first appears; it is used later
// to restore script order from the map, which is sorted by path.
struct Key
{
    QString path; // below HKEY_CLASSES_ROOT, as first written
    std::optional<QString> defaultValue;
    int order = 0;
};
ParseResult ParseScript(const QString &text)
{
    ParseResult result;
    // All three line-end styles split, so CR LF and bare LF scripts parse alike.
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    qsizetype index = 0;
    while (index < lines.size() && lines[index].trimmed().isEmpty())
        ++index;
    // Leading blank lines are skipped, but the first non-blank line must be exactly REGEDIT4;
    // anything else fails the whole parse with ok left false.
    if (index >= lines.size() || lines[index].trimmed() != QLatin1String("REGEDIT4")) {
        result.error = QStringLiteral("not a REGEDIT4 script");
        return result;
    }
    QMap<QString, Key> keys; // by lower-case path
    QString current;         // lower-case path of the open key; empty when none
    int order = 0;
    for (++index; index < lines.size(); ++index) {
        const QString line = lines[index].trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[')) {
            // Every bracket line closes the open key. Value lines after a malformed header, or
            // after a key outside HKEY_CLASSES_ROOT, are therefore dropped rather than attached to
            // the previous key.
            current.clear();
            if (!line.endsWith(u']'))
                continue;
            const bool deletion = line.startsWith(QLatin1String("[-"));
            const QString path = line.mid(deletion ? 2 : 1, line.size() - (deletion ? 3 : 2));
            if (!path.startsWith(kClassesRoot, Qt::CaseInsensitive))
                continue;
            const QString below = path.mid(kClassesRoot.size());
            if (below.isEmpty())
                continue;
            // A deletion drops the key and every key below it that was set earlier; a key written
            // again after the deletion starts fresh. Only a top-level name without a leading dot
            // counts as a removed class, and it is listed once regardless of case.
            if (deletion) {
                const QString lower = below.toLower();
                for (auto it = keys.begin(); it != keys.end();) {
                    if (it.key() == lower || it.key().startsWith(lower + u'\\'))
                        it = keys.erase(it);
                    else
                        ++it;
                }
                const bool classKey = !below.startsWith(u'.') && !below.contains(u'\\');
                if (classKey && !result.removedClasses.contains(below, Qt::CaseInsensitive))
                    result.removedClasses << below;
                continue;
            }
            // A repeated header of the same key, in any case, reopens the first entry, which keeps
            // its order and its first spelling.
            current = below.toLower();
            if (!keys.contains(current))
                keys.insert(current, Key{below, std::nullopt, order++});
            continue;
        }
        // Only default values are read. A malformed string leaves the earlier default in place,
        // and a later valid "@=" replaces it.
        if (current.isEmpty() || !line.startsWith(QLatin1String("@=")))
            continue;
        if (const auto value = ParseStringValue(QStringView(line).mid(2)))
            keys[current].defaultValue = *value;
    }

    // Extensions in script order, grouped by the class they point to.
    QList<Key> ordered = keys.values();
    // QMap iterates in lower-case path order, so sorting by order restores the order of first
    // appearance.
    std::sort(ordered.begin(), ordered.end(),
              [](const Key &a, const Key &b) { return a.order < b.order; });
    for (const Key &key : ordered) {
        // Only top-level keys that start with a dot and have a non-empty default count as
        // extensions; their default names the class.
        if (!key.path.startsWith(u'.') || key.path.contains(u'\\') || !key.defaultValue ||
            key.defaultValue->isEmpty())
            continue;
        const QString progId = *key.defaultValue;
        // Classes are matched case-insensitively, so ".tbl" -> "Foo" and ".dat" -> "FOO" share one
        // association, whose progId keeps the first spelling.
        auto it = std::find_if(result.classes.begin(), result.classes.end(),
                               [&](const ClassAssociation &c) {
                                   return c.progId.compare(progId, Qt::CaseInsensitive) == 0;
                               });
        if (it == result.classes.end()) {
            ClassAssociation cls;
            cls.progId = progId;
            const QString base = progId.toLower();
            cls.description = keys.value(base).defaultValue.value_or(QString());
            // The verb: the shell key's default verb, else "open", else the first one.
            QString verb =
                keys.value(base + QStringLiteral("\\shell")).defaultValue.value_or(QString());
            const QString commandPrefix = base + QStringLiteral("\\shell\\");
            auto commandOf = [&](const QString &v) {
                return keys.value(commandPrefix + v.toLower() + QStringLiteral("\\command"))
                    .defaultValue;
            };
            // The verb is chosen in this order: the shell key's default, if that verb has a
            // command; then "open"; then the first verb in script order that has a command. For
            // example, a shell default of "edit" without edit\command, alongside an open\command,
            // gives "open".
            if (verb.isEmpty() || !commandOf(verb))
                verb = QStringLiteral("open");
            if (!commandOf(verb)) {
                for (const Key &k : ordered) {
                    const QString lower = k.path.toLower();
                    if (lower.startsWith(commandPrefix) &&
                        lower.endsWith(QLatin1String("\\command")) && k.defaultValue) {
                        const QString rest = lower.mid(commandPrefix.size());
                        // 8 is the length of "\command". The candidate must be a single subkey
                        // directly under shell, so deeper paths are skipped.
                        const QString candidate = rest.left(rest.size() - 8); // "\\command"
                        if (!candidate.isEmpty() && !candidate.contains(u'\\')) {
                            verb = candidate;
                            break;
                        }
                    }
                }
            }
            // When no verb has a command, command stays empty but the class is still listed.
            cls.command = commandOf(verb).value_or(QString());
            result.classes << cls;
            it = result.classes.end() - 1;
        }
        it->extensions << key.path.mid(1);
    }
    // ok is true whenever the header matched, even when the script yields no class.
    result.ok = true;
    return result;
}

bool ParseCommandLine(const QString &commandLine, bool *silent, QString *scriptPath)
{
    // The registry editor's switches are single letters; a longer word such as "/Korvax"
    // starts the script's path.
    static const QRegularExpression switchWord(QStringLiteral("^/[A-Za-z]$"));
    if (silent)
        *silent = false;
    QString rest = commandLine.trimmed();
    while (true) {
        // Words are split at single blanks. Only "/s" (any case) is accepted; any other
        // single-letter switch fails the whole line. For example, "/S C:\a b.reg" sets silent and
        // gives the path "C:\a b.reg", blanks kept.
        const qsizetype blank = rest.indexOf(u' ');
        const QString word = blank < 0 ? rest : rest.left(blank);
        if (!switchWord.match(word).hasMatch())
            break;
        if (word.compare(QLatin1String("/s"), Qt::CaseInsensitive) != 0)
            return false;
        if (silent)
            *silent = true;
        rest = blank < 0 ? QString() : rest.mid(blank + 1).trimmed();
    }
    // Only one pair of outer quotes is removed; a lone quote stays part of the path.
    if (rest.size() >= 2 && rest.startsWith(u'"') && rest.endsWith(u'"'))
        rest = rest.mid(1, rest.size() - 2);
    if (rest.isEmpty())
        return false;
    if (scriptPath)
        *scriptPath = rest;
    return true;
}

bool IsInShellFolder(const QString &scriptPath, const QString &suiteDir)
{
    // An empty suiteDir means the suite is not installed.
    if (suiteDir.isEmpty())
        return false;
    const std::optional<QString> script = Vexa32::Platform::HostPath(scriptPath);
    const std::optional<QString> shell =
        Vexa32::Platform::HostPath(Vexa32::NormalizeDir(suiteDir) + QStringLiteral("shell"));
    if (!script || !shell)
        return false;
    const QFileInfo info(*script);
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    // canonicalFilePath is empty for a missing folder, so the isEmpty check keeps two missing
    // folders from comparing equal.
    return info.isFile() && !folder.isEmpty() && folder == QFileInfo(*shell).canonicalFilePath();
}

SuiteFolders FindSuiteFolders(const QString &programName, const QString &executableDir)
{
    using namespace Vexa32;
    SuiteFolders folders;
    folders.suiteDir = NormalizeDir(Settings::SuiteDirectory().read());
    // Without a suite folder, moduleDir is left empty too.
    if (folders.suiteDir.isEmpty())
        return folders;
    // The Detour entry is read first, then the module directory; the first non-empty value wins,
    // otherwise executableDir is used.
    for (const Setting &entry :
         {Settings::Detour(programName), Settings::ModuleDirectory(programName)}) {
        folders.moduleDir = NormalizeDir(entry.readIn(folders.suiteDir));
        if (!folders.moduleDir.isEmpty())
            return folders;
    }
    folders.moduleDir = NormalizeDir(executableDir);
    return folders;
}

} // namespace RegImport
