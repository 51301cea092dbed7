/*
 * Builds the REGEDIT4 text the importer reads. The text holds the extension keys pointing at
 * progId, then the class key, shell key, verb key and command key. The line builders produce text
 * lines; ScriptBytes encodes each line to Windows-1252 and ends it with CR LF. The command value
 * carries the string escapes that the importer's ParseStringValue undoes.
 */
#include "startup/associationscript.h"

#include "vexa32/cp1252.h"
#include "vexa32/paths.h"
#include "vexa32/strings.h"

namespace Startup {

QString AssociationCommandValue(const QString &programPath, const QString &option)
{
    // Two passes, so that a doubled backslash is never doubled again.
    QString escaped = programPath;
    // Replacing "\" with "\\" in a single loop would keep finding the backslashes it just added
    // and never end, so every backslash first becomes "|". For example, C:\A\B.exe becomes
    // C:|A|B.exe and then C:\\A\\B.exe.
    while (Vexa32::ReplaceFirst(escaped, QStringLiteral("\\"), QStringLiteral("|"))) {
    }
    while (Vexa32::ReplaceFirst(escaped, QStringLiteral("|"), QStringLiteral("\\\\"))) {
    }
    QString value = escaped + QLatin1Char(' ');
    if (Vexa32::IsValueSet(option))
        value += option + QLatin1Char(' ');
    // This appends the escaped form \"%1\", which the importer reads back as "%1".
    value += QStringLiteral("\\\"%1\\\"");
    return value;
}

QStringList AssociationScriptLines(const AssociationArguments &args, const QString &programPath)
{
    const QString root = QStringLiteral("[HKEY_CLASSES_ROOT\\");
    const QString classKey = root + args.progId;
    QStringList lines{QStringLiteral("REGEDIT4"), QString()};
    for (const QString *ext : {&args.ext1, &args.ext2, &args.ext3}) {
        if (!Vexa32::IsValueSet(*ext))
            continue;
        lines << root + QLatin1Char('.') + *ext + QLatin1Char(']')
              << QStringLiteral("@=\"") + args.progId + QLatin1Char('"') << QString();
    }
    const QString verbKey = classKey + QStringLiteral("\\shell\\") + args.verb;
    // The shell key gets no default value and the verb key an empty one. The importer therefore
    // falls back to "open", or to the first verb that has a command, when choosing the verb.
    lines << classKey + QLatin1Char(']')
          << QStringLiteral("@=\"") + args.description + QLatin1Char('"') << QString()
          << classKey + QStringLiteral("\\shell]") << QString() << verbKey + QLatin1Char(']')
          << QStringLiteral("@=\"\"") << QString() << verbKey + QStringLiteral("\\command]")
          << QStringLiteral("@=\"") + AssociationCommandValue(programPath, args.option) +
                 QLatin1Char('"');
    return lines;
}

namespace {

QByteArray ScriptBytes(const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines) {
        bytes += Vexa32::EncodeCp1252(line);
        // Every line, the last one included, ends with CR LF.
        bytes += "\r\n";
    }
    return bytes;
}

} // namespace

QByteArray AssociationScriptBytes(const AssociationArguments &args, const QString &programPath)
{
    return ScriptBytes(AssociationScriptLines(args, programPath));
}

QStringList RemovalScriptLines(const AssociationArguments &args)
{
    const QString root = QStringLiteral("[-HKEY_CLASSES_ROOT\\");
    QStringList lines{QStringLiteral("REGEDIT4"), QString()};
    for (const QString *ext : {&args.ext1, &args.ext2, &args.ext3}) {
        if (Vexa32::IsValueSet(*ext))
            lines << root + QLatin1Char('.') + *ext + QLatin1Char(']') << QString();
    }
    // The class key comes last with no blank line after it; the importer lists it as a removed
    // class when progId has no leading dot and no backslash.
    lines << root + args.progId + QLatin1Char(']');
    return lines;
}

QByteArray RemovalScriptBytes(const AssociationArguments &args)
{
    return ScriptBytes(RemovalScriptLines(args));
}

} // namespace Startup
