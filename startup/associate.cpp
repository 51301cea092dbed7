/*
 * Builds an association or removal script, writes it to the suite's shell folder and passes a
 * "regedit /s" command line to a starter. Both public calls go through RunScript, so both scripts
 * land at the same path and each overwrites the last. The starter is a function-local static that
 * SetProcessStarter replaces; while it is empty, the platform's process start is used.
 */
#include "startup/associate.h"

#include "startup/associationscript.h"
#include "vexa32/globals.h"
#include "vexa32/paths.h"
#include "vexa32/platform/host.h"
#include "vexa32/profile.h"

#include <QSaveFile>
#include <utility>

namespace Startup {

using namespace Vexa32;

namespace {

std::function<bool(const QString &)> &ProcessStarter()
{
    static std::function<bool(const QString &)> starter;
    return starter;
}

void WriteScript(const QString &path, const QByteArray &bytes)
{
    const auto host = Platform::HostPath(path);
    // A path with no host equivalent means no script is written, but RunScript still starts the
    // command.
    if (!host)
        return;
    // An older, longer script is replaced as a whole.
    QSaveFile file(*host);
    // QSaveFile replaces the target only on commit, so a failed or short write leaves the previous
    // script as it was.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size())
        file.commit();
}

// Writes the script to NormalizeDir(pfad_vexa) + "shell\<exe name>.reg" and starts the
// registry editor on it.
void RunScript(const QByteArray &bytes)
{
    const QString exeName = Platform::ExecutableName();
    // The folder is created first so that the save can succeed on a fresh install.
    MakeDirTree(NormalizeDir(pfad_vexa) + QStringLiteral("shell"));
    const QString scriptPath = NormalizeDir(pfad_vexa) + QStringLiteral("shell\\") +
                               ChangeExtension(exeName, QStringLiteral("reg"));
    WriteScript(scriptPath, bytes);

    // The path is not quoted; ParseCommandLine takes everything after the switches as the path, so
    // blanks survive.
    const QString commandLine = QStringLiteral("regedit /s ") + scriptPath;
    if (ProcessStarter())
        ProcessStarter()(commandLine);
    else
        Platform::StartProcess(commandLine);
}

} // namespace

void AssociateFileType(const QString &verb, const QString &progId, const QString &description,
                       QString option, const QString &ext1, const QString &ext2,
                       const QString &ext3)
{
    const QString programPath = NormalizeDir(pfad_main) +
                                ChangeExtension(Platform::ExecutableName(), QStringLiteral("exe"));
    const Startup::AssociationArguments args{verb, progId, description, option, ext1, ext2, ext3};
    RunScript(Startup::AssociationScriptBytes(args, programPath));
}

void RemoveFileTypeAssociation(const QString &progId, const QString &ext1, const QString &ext2,
                               const QString &ext3)
{
    // Removal uses only progId and the extensions.
    const Startup::AssociationArguments args{{}, progId, {}, {}, ext1, ext2, ext3};
    RunScript(Startup::RemovalScriptBytes(args));
}

void SetProcessStarter(std::function<bool(const QString &)> starter)
{
    ProcessStarter() = std::move(starter);
}

} // namespace Startup
