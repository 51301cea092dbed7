// The registry-script importer: command line, Exec quoting, which program may be
// registered, mimeapps.list editing, whole imports checked with the desktop's own xdg-mime
// queries, and the removal script taking back what an import made.

#include "importer/desktopentry.h"
#include "importer/desktopfiles.h"
#include "importer/regscript.h"
#include "startup/associationscript.h"
#include "tests/support/tempdrive.h"
#include "vexa32/platform/host.h"

#include <QDirIterator>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <iostream>

namespace {

using RegImport::Target;

// The program's desktop id and MIME type, expected in written file names, entry contents and
// xdg-mime answers.
const QString kDesktopId = QStringLiteral("org.korvax.rowlens32");
const QString kMimeType = QStringLiteral("application/x-zorath-table");

// The switch is matched without regard to case and only as the first word. The rest of the line,
// blanks included, is the script path, with one pair of surrounding quotes removed. A path
// starting with a slash is a path, unless it is /s itself. An unknown switch, a switch with no
// path and an empty line are refused.
TEST(RegImportCommandLine, SwitchesAndScriptPath)
{
    struct Case
    {
        const char *commandLine;
        bool ok;
        bool silent;
        const char *path;
    };
    const Case cases[] = {
        {"/s C:\\KORVAX\\VEXA3\\shell\\ROWLNS32.reg", true, true,
         "C:\\KORVAX\\VEXA3\\shell\\ROWLNS32.reg"},
        {"/s C:\\Korvax Suite\\shell\\ROWLNS32.reg", true, true,
         "C:\\Korvax Suite\\shell\\ROWLNS32.reg"},
        {"/S /tmp/x.reg", true, true, "/tmp/x.reg"},
        {"C:\\x.reg", true, false, "C:\\x.reg"},
        {"/s \"C:\\a b\\x.reg\"", true, true, "C:\\a b\\x.reg"},
        {"/s /Korvax Suite/shell/ROWLNS32.reg", true, true, "/Korvax Suite/shell/ROWLNS32.reg"},
        {"/Korvax/shell/ROWLNS32.reg", true, false, "/Korvax/shell/ROWLNS32.reg"},
        {"/e C:\\x.reg", false, false, ""},
        {"/s", false, true, ""},
        {"", false, false, ""},
    };
    for (const Case &c : cases) {
        bool silent = false;
        QString path;
        // silent and path are compared only on success, so the value of silent in the bare "/s"
        // case is never checked.
        EXPECT_EQ(RegImport::ParseCommandLine(QString::fromLatin1(c.commandLine), &silent, &path),
                  c.ok)
            << c.commandLine;
        if (c.ok) {
            EXPECT_EQ(silent, c.silent) << c.commandLine;
            EXPECT_EQ(path, QString::fromLatin1(c.path)) << c.commandLine;
        }
    }
}

// There are two layers. First the argument is quoted, with a backslash put before $, backtick,
// backslash and quote. Then the whole is string-escaped, which doubles every backslash, and each %
// is doubled. For example, /a$b`c becomes "/a\$b\`c" and then "/a\\$b\\`c".
TEST(RegImportExec, ArgumentsAreQuotedThenStringEscaped)
{
    const std::pair<const char *, const char *> cases[] = {
        {"/opt/row lens/rowlns32", R"("/opt/row lens/rowlns32")"},
        {"/a$b`c", R"("/a\\$b\\`c")"},
        {"/a\\b", R"("/a\\\\b")"},
        {"say \"hi\"", R"("say \\"hi\\"")"},
        {"50%", R"("50%%")"},
    };
    for (const auto &[argument, expected] : cases)
        EXPECT_EQ(RegImport::DesktopExecArgument(QString::fromLatin1(argument)),
                  QString::fromLatin1(expected))
            << argument;
}

// Each script describes one class, reached from one or two extension keys.
TEST(RegImportParse, ClassesWithTheirExtensionsDescriptionAndCommand)
{
    struct Case
    {
        const char *name;
        const char *script;
        QStringList extensions;
        const char *description;
        const char *command;
    };
    // The first case checks that the script's doubled backslashes and backslash-quotes come back
    // as single backslashes and plain quotes. The last case keeps only the .tbl key under
    // HKEY_CLASSES_ROOT, so its class has neither description nor command yet still counts.
    const Case cases[] = {
        {"escaped command of the open verb",
         "REGEDIT4\r\n\r\n[HKEY_CLASSES_ROOT\\.TBL]\r\n@=\"K.R\"\r\n\r\n"
         "[HKEY_CLASSES_ROOT\\K.R]\r\n@=\"Tables\"\r\n"
         "[HKEY_CLASSES_ROOT\\K.R\\shell\\open\\command]\r\n"
         "@=\"C:\\\\A B\\\\R.exe \\\"%1\\\"\"\r\n",
         {QStringLiteral("TBL")},
         "Tables",
         R"(C:\A B\R.exe "%1")"},
        {"the only verb, keys in any case, two extensions",
         "REGEDIT4\n[hkey_classes_root\\.tbl]\n@=\"K.R\"\n[HKEY_CLASSES_ROOT\\.tbm]\n@=\"k.r\"\n"
         "[HKEY_CLASSES_ROOT\\k.r\\Shell\\Edit\\Command]\n@=\"e %1\"\n",
         {QStringLiteral("tbl"), QStringLiteral("tbm")},
         "",
         "e %1"},
        {"the shell key's default verb",
         "REGEDIT4\r\n[HKEY_CLASSES_ROOT\\.tbl]\r\n@=\"K\"\r\n[HKEY_CLASSES_ROOT\\K\\shell]\r\n"
         "@=\"view\"\r\n[HKEY_CLASSES_ROOT\\K\\shell\\open\\command]\r\n@=\"o %1\"\r\n"
         "[HKEY_CLASSES_ROOT\\K\\shell\\view\\command]\r\n@=\"v %1\"\r\n",
         {QStringLiteral("tbl")},
         "",
         "v %1"},
        {"deleted and foreign keys ignored",
         "REGEDIT4\r\n[-HKEY_CLASSES_ROOT\\.tbl]\r\n@=\"X\"\r\n[HKEY_CURRENT_USER\\.tbl]\r\n"
         "@=\"Y\"\r\n[HKEY_CLASSES_ROOT\\.tbl]\r\n@=\"K\"\r\n",
         {QStringLiteral("tbl")},
         "",
         ""},
    };
    for (const Case &c : cases) {
        const RegImport::ParseResult parsed = RegImport::ParseScript(QString::fromLatin1(c.script));
        ASSERT_TRUE(parsed.ok) << c.name;
        // In the second case the extensions name K.R and k.r, yet there is one class. Class names
        // match without regard to case, while extensions keep the case the script wrote.
        ASSERT_EQ(parsed.classes.size(), 1) << c.name;
        EXPECT_EQ(parsed.classes[0].extensions, c.extensions) << c.name;
        EXPECT_EQ(parsed.classes[0].description, QString::fromLatin1(c.description)) << c.name;
        EXPECT_EQ(parsed.classes[0].command, QString::fromLatin1(c.command)) << c.name;
    }
}

// A deleted class key is listed for removal; a key deleted after the script set it is no
// longer associated, and one set again after its deletion is.
TEST(RegImportParse, DeletedClassKeys)
{
    // Only whole class keys under HKEY_CLASSES_ROOT are listed. The extension key, a class's shell
    // subkey and the HKEY_CURRENT_USER key are not.
    const RegImport::ParseResult removal = RegImport::ParseScript(
        QStringLiteral("REGEDIT4\r\n\r\n[-HKEY_CLASSES_ROOT\\.TBL]\r\n\r\n"
                       "[-HKEY_CLASSES_ROOT\\Korvax_Manager.ROWLENS32]\r\n"
                       "[-HKEY_CLASSES_ROOT\\K\\shell]\r\n[-HKEY_CURRENT_USER\\Z]\r\n"));
    ASSERT_TRUE(removal.ok);
    EXPECT_TRUE(removal.classes.isEmpty());
    EXPECT_EQ(removal.removedClasses, QStringList{QStringLiteral("Korvax_Manager.ROWLENS32")});

    const QString set =
        QStringLiteral("[HKEY_CLASSES_ROOT\\.tbl]\n@=\"K\"\n"
                       "[HKEY_CLASSES_ROOT\\K\\shell\\open\\command]\n@=\"o %1\"\n");
    const RegImport::ParseResult setThenDeleted = RegImport::ParseScript(
        QStringLiteral("REGEDIT4\n") + set + QStringLiteral("[-HKEY_CLASSES_ROOT\\.TBL]\n"));
    // Deleting .TBL matches the .tbl set earlier, without regard to case, and takes its
    // association away.
    EXPECT_TRUE(setThenDeleted.classes.isEmpty());
    const RegImport::ParseResult deletedThenSet =
        RegImport::ParseScript(QStringLiteral("REGEDIT4\n[-HKEY_CLASSES_ROOT\\k]\n") + set);
    // Deleting k before K is set leaves K's association whole. The deletion is still listed, spelt
    // as the script wrote it.
    ASSERT_EQ(deletedThenSet.classes.size(), 1);
    EXPECT_EQ(deletedThenSet.classes[0].command, QStringLiteral("o %1"));
    EXPECT_EQ(deletedThenSet.removedClasses, QStringList{QStringLiteral("k")});
}

// Builds an executable file at bin/rowlns32 below the drive root and asks ExecArguments which
// command lines may run it.
class RegImportProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        served = suite.root() + QStringLiteral("/bin/rowlns32");
        MakeExecutable(served);
    }
    static void MakeExecutable(const QString &path)
    {
        // Makes the parent folders first, since a drive path such as Other/rowlns32 may not exist
        // yet.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n");
        file.close();
        // Adds owner execute to the permissions the new file already has.
        file.setPermissions(file.permissions() | QFile::ExeOwner);
    }
    QStringList Exec(const char *command, QString *why = nullptr)
    {
        // Only the program path and the main folder recorded for the suite are filled in. The two
        // home folders stay empty.
        const Target target{QString(), QString(), served, QStringLiteral("C:\\KORVAX\\ROWLNS32\\")};
        // An empty list means refused, with the reason put into why when a pointer is given.
        return RegImport::ExecArguments(QString::fromLatin1(command), target, why);
    }
    TempDrive suite;
    QString served;
};

TEST_F(RegImportProgram, AcceptsOnlyTheServedProgramByItsWholePath)
{
    // Results are compared with the canonical path, so a link or a drive root reached through
    // links still gives one answer.
    const QString real = QFileInfo(served).canonicalFilePath();
    // Another program of the same name, and a link to the served one.
    MakeExecutable(suite.onDrive(QStringLiteral("Other/rowlns32")));
    QDir().mkpath(suite.onDrive(QStringLiteral("Links")));
    ASSERT_TRUE(QFile::link(served, suite.onDrive(QStringLiteral("Links/rowlns32"))));
    const QByteArray hostPath = served.toUtf8();
    // On acceptance the list is the program's canonical path followed by the command's other
    // arguments. The "%1" placeholder is not in it.
    const std::pair<QByteArray, QStringList> accepted[] = {
        // The path the program writes: its main folder as the suite records it.
        {R"(C:\KORVAX\ROWLNS32\ROWLNS32.exe "%1")", {real}},
        {R"(c:\korvax\rowlns32\rowlns32.EXE /view /x "%1")",
         {real, QStringLiteral("/view"), QStringLiteral("/x")}},
        // The executable itself, with or without the suite's ".exe", or through a link.
        {'"' + hostPath + R"(" "%1")", {real}},
        {hostPath + R"(.exe "%1")", {real}},
        {R"(C:\Links\ROWLNS32.exe "%1")", {real}},
    };
    for (const auto &[command, expected] : accepted) {
        QString why;
        EXPECT_EQ(Exec(command.constData(), &why), expected)
            << command.constData() << ": " << why.toStdString();
    }
    // Each of these is refused: the wrong program, no file there, no placeholder, no ".exe" on the
    // main-folder name, or broken quoting.
    const char *refused[] = {
        R"(C:\Other\ROWLNS32.exe "%1")",                // same name, another program
        R"(C:\Program Files\Korvax\ROWLNS32.exe "%1")", // no such file, not the main folder
        R"(C:\KORVAX\ROWLNS32\Other.exe "%1")",
        R"(ROWLNS32.exe "%1")",
        R"(C:\WINDOWS\notepad.exe "%1")",
        R"(/bin/sh -c "%1")",
        R"(C:\KORVAX\ROWLNS32\ROWLNS32.exe)",       // does not pass the file
        R"(C:\KORVAX\ROWLNS32\ROWLNS32 "%1")",      // not the recorded name
        R"("C:\KORVAX\ROWLNS32\ROWLNS32.exe "%1")", // unbalanced quotes
        R"("%1")",
    };
    for (const char *command : refused) {
        QString why;
        // A refusal must both return nothing and give a reason.
        EXPECT_TRUE(Exec(command, &why).isEmpty()) << command;
        EXPECT_FALSE(why.isEmpty()) << command;
    }
}

// Four scripts are placed so each refusal below has one cause: a subfolder, the suite folder
// itself, or another shell folder.
TEST(RegImportShellFolder, OnlyScriptsInTheSuitesShellFolder)
{
    TempDrive suite;
    suite.write(QStringLiteral("KORVAX/VEXA3/shell/ROWLNS32.reg"), "REGEDIT4\r\n");
    suite.write(QStringLiteral("KORVAX/VEXA3/shell/sub/x.reg"), "REGEDIT4\r\n");
    suite.write(QStringLiteral("KORVAX/VEXA3/x.reg"), "REGEDIT4\r\n");
    suite.write(QStringLiteral("Elsewhere/shell/x.reg"), "REGEDIT4\r\n");
    const QString suiteDir = QStringLiteral("C:\\KORVAX\\VEXA3\\");
    // Letter case and slash direction do not matter, and ".." is resolved before the check. The
    // script must exist and sit directly in the shell folder.
    const std::pair<const char *, bool> cases[] = {
        {"C:\\KORVAX\\VEXA3\\shell\\ROWLNS32.reg", true},
        {"c:/korvax/vexa3/SHELL/rowlns32.reg", true},
        {"C:\\KORVAX\\VEXA3\\shell\\sub\\..\\ROWLNS32.reg", true},
        {"C:\\KORVAX\\VEXA3\\shell\\missing.reg", false},
        {"C:\\KORVAX\\VEXA3\\shell\\sub\\x.reg", false},
        {"C:\\KORVAX\\VEXA3\\x.reg", false},
        {"C:\\Elsewhere\\shell\\x.reg", false},
        {"C:\\KORVAX\\VEXA3\\shell\\..\\x.reg", false},
    };
    for (const auto &[path, inside] : cases)
        EXPECT_EQ(RegImport::IsInShellFolder(QString::fromLatin1(path), suiteDir), inside) << path;
    // With no suite folder, no path counts as inside.
    EXPECT_FALSE(RegImport::IsInShellFolder(
        QStringLiteral("C:\\KORVAX\\VEXA3\\shell\\ROWLNS32.reg"), QString()));
}

// With no file, the text is just the Default Applications section with one line for the type.
TEST(RegImportMimeApps, SetsTheDefaultAndKeepsEveryOtherLine)
{
    const QString mime = QStringLiteral("application/x-k");
    const QString id = QStringLiteral("K.desktop");
    EXPECT_EQ(RegImport::UpdateMimeApps(QString(), mime, id),
              QStringLiteral("[Default Applications]\napplication/x-k=K.desktop\n"));
    const QString existing =
        QStringLiteral("[Added Associations]\ntext/plain=a.desktop;\n\n"
                       "[Default Applications]\ntext/plain=b.desktop\n"
                       "application/x-k=old.desktop\napplication/x-k=dup.desktop\n\n"
                       "[Removed Associations]\nimage/png=c.desktop;\n");
    // The first line for the type is replaced and the duplicate is dropped. The other sections,
    // the other type and the blank lines stay where they were.
    const QString updated = RegImport::UpdateMimeApps(existing, mime, id);
    EXPECT_EQ(updated, QStringLiteral("[Added Associations]\ntext/plain=a.desktop;\n\n"
                                      "[Default Applications]\ntext/plain=b.desktop\n"
                                      "application/x-k=K.desktop\n\n"
                                      "[Removed Associations]\nimage/png=c.desktop;\n"));
    // A second update returns the text unchanged.
    EXPECT_EQ(RegImport::UpdateMimeApps(updated, mime, id), updated);
    // Text without a final newline gets one, then a blank line and a new Default Applications
    // section.
    EXPECT_EQ(
        RegImport::UpdateMimeApps(QStringLiteral("[Added Associations]\nx/y=z.desktop;"), mime, id),
        QStringLiteral("[Added Associations]\nx/y=z.desktop;\n\n"
                       "[Default Applications]\napplication/x-k=K.desktop\n"));
}

TEST(RegImportMimeApps, RemovingTakesOutOnlyTheProgramsEntry)
{
    const QString mime = QStringLiteral("application/x-k");
    const QString id = QStringLiteral("K.desktop");
    const std::pair<const char *, const char *> cases[] = {
        // Our line goes; other types, other sections, comments and a now empty section's
        // header stay.
        {"# mine\n[Added Associations]\napplication/x-k=K.desktop;\n\n"
         "[Default Applications]\napplication/x-k=K.desktop\n\n[Other]\nx=1\n",
         "# mine\n[Added Associations]\napplication/x-k=K.desktop;\n\n"
         "[Default Applications]\n\n[Other]\nx=1\n"},
        {"[Default Applications]\ntext/plain=b.desktop\napplication/x-k = K.desktop;\r\n"
         "image/png=K.desktop\n",
         "[Default Applications]\ntext/plain=b.desktop\nimage/png=K.desktop\n"},
        // Among several handlers only ours goes, the rest of the line as it was.
        {"[Default Applications]\napplication/x-k=a.desktop;K.desktop;\n",
         "[Default Applications]\napplication/x-k=a.desktop;\n"},
        {"[Default Applications]\r\napplication/x-k=K.desktop;a.desktop\r\n",
         "[Default Applications]\r\napplication/x-k=a.desktop\r\n"},
        // Not ours, or not there: the text comes back as it was, no final newline added.
        {"[Default Applications]\napplication/x-k=KK.desktop;other-K.desktop",
         "[Default Applications]\napplication/x-k=KK.desktop;other-K.desktop"},
        {"", ""},
        // Duplicate lines of our type all lose our entry; no final newline stays so.
        {"[Default Applications]\napplication/x-k=K.desktop\na=b\napplication/x-k=K.desktop",
         "[Default Applications]\na=b"},
    };
    // The id must match a whole entry between semicolons, so KK.desktop and other-K.desktop stay.
    // Lines in Added Associations are not touched.
    for (const auto &[existing, expected] : cases)
        EXPECT_EQ(RegImport::RemoveFromMimeApps(QString::fromLatin1(existing), mime, id),
                  QString::fromLatin1(expected))
            << existing;
}

// Every file below root, with its contents.
QMap<QString, QByteArray> Snapshot(const QString &root)
{
    // Keys are full paths, as the iterator returns them from root. A file that cannot be read maps
    // to an empty array, so it still counts as present.
    QMap<QString, QByteArray> files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        files.insert(file.fileName(),
                     file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
    }
    return files;
}

// Runs whole imports into data and config folders under the drive root, with system() as the
// folder where installed entries are looked for.
class RegImportScript : public RegImportProgram
{
protected:
    // The served program's own names, no installed entries.
    Target target() const
    {
        // The fields are: data home, config home, the program, its recorded main folder, the
        // desktop id, the MIME type, and the list of data folders, here only system().
        return {suite.root() + QStringLiteral("/data"),
                suite.root() + QStringLiteral("/config"),
                served,
                QStringLiteral("C:\\KORVAX\\ROWLNS32\\"),
                kDesktopId,
                kMimeType,
                {system()}};
    }
    QString system() const { return suite.root() + QStringLiteral("/system"); }
    // A script for the open verb that gives the class, its description and the TBL extension. Its
    // command names ROWLNS32.exe in the recorded main folder, which ExecArguments maps to the
    // program.
    QByteArray MainScript() const
    {
        const Startup::AssociationArguments args{QStringLiteral("open"),
                                                 QStringLiteral("Korvax_Manager.ROWLENS32"),
                                                 QStringLiteral("Zorath TBL data file"),
                                                 QString(),
                                                 QStringLiteral("TBL"),
                                                 QString(),
                                                 QString()};
        return Startup::AssociationScriptBytes(
            args, QStringLiteral("C:\\KORVAX\\ROWLNS32\\ROWLNS32.exe"));
    }
    // The removal script needs only the class name and the extension.
    static QByteArray RemovalScript()
    {
        return Startup::RemovalScriptBytes({{},
                                            QStringLiteral("Korvax_Manager.ROWLENS32"),
                                            {},
                                            {},
                                            QStringLiteral("TBL"),
                                            {},
                                            {}});
    }
    // Runs xdg-mime with the XDG homes pointed at the target's folders. XDG_CURRENT_DESKTOP is
    // removed so the answer does not depend on the desktop running the tests.
    QString Query(const QStringList &arguments) const
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), target().dataHome);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), target().configHome);
        env.remove(QStringLiteral("XDG_CURRENT_DESKTOP"));
        process.setProcessEnvironment(env);
        process.start(QStringLiteral("xdg-mime"), arguments);
        // This waits up to a minute. If xdg-mime fails to start, stdout is empty, and the
        // comparison fails instead of the harness.
        process.waitForFinished(60000);
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }
};

TEST_F(RegImportScript, MainScriptMakesTheDesktopAssociation)
{
    const RegImport::ImportResult result = RegImport::ImportScript(MainScript(), target());
    ASSERT_TRUE(result.ok) << result.messages.join(u'\n').toStdString();

    QFile entry(target().dataHome + QStringLiteral("/applications/org.korvax.rowlens32.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(entry.readAll());
    // Exec names the program in quotes and passes the file as %f.
    EXPECT_TRUE(text.contains(QStringLiteral("\nExec=\"") + served + QStringLiteral("\" %f\n")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\nMimeType=application/x-zorath-table;\n")));
    EXPECT_TRUE(QFileInfo::exists(target().dataHome +
                                  QStringLiteral("/mime/packages/org.korvax.rowlens32.xml")));

    // A second import changes nothing.
    const auto first = Snapshot(target().configHome);
    const auto firstEntry = Snapshot(target().dataHome + QStringLiteral("/applications"));
    ASSERT_TRUE(RegImport::ImportScript(MainScript(), target()).ok);
    EXPECT_EQ(Snapshot(target().configHome), first);
    EXPECT_EQ(Snapshot(target().dataHome + QStringLiteral("/applications")), firstEntry);

    // The file checks above run even where xdg-mime is absent.
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-mime")).isEmpty())
        GTEST_SKIP() << "xdg-mime is not installed";
    EXPECT_EQ(Query({QStringLiteral("query"), QStringLiteral("default"), kMimeType}),
              QStringLiteral("org.korvax.rowlens32.desktop"));
    // Outside a desktop session xdg-mime reads the MIME database through "mimetype"; without
    // it, it falls back to "file", which knows only the system's own types.
    if (QStandardPaths::findExecutable(QStringLiteral("mimetype")).isEmpty())
        GTEST_SKIP() << "mimetype (libfile-mimeinfo-perl) is not installed";
    for (const char *name : {"ships.tbl", "SHIPS.TBL", "Weapons.Tbl"}) {
        const QString file = suite.root() + u'/' + QString::fromLatin1(name);
        // The file is empty, so the answer must come from the name's extension alone, in any
        // letter case.
        QFile(file).open(QIODevice::WriteOnly);
        EXPECT_EQ(Query({QStringLiteral("query"), QStringLiteral("filetype"), file}), kMimeType)
            << name;
    }
}

// Where the desktop already finds an entry of the program's id, the association uses it when
// it runs the served program (an installed package's entry), and otherwise writes its own
// per-user entry, which comes first.
TEST_F(RegImportScript, AnInstalledEntryThatRunsTheProgramIsUsedAsItIs)
{
    // A second executable, in a folder whose name has a blank.
    const QString other = suite.root() + QStringLiteral("/old build/rowlns32");
    MakeExecutable(other);
    struct Case
    {
        const char *name;
        QString userExec;   // Exec of an entry in dataHome; empty: none
        QString systemExec; // Exec of an entry in the data folder; empty: none
        bool written;       // a per-user entry is written, running the served program
    };
    const Case cases[] = {
        {"installed entry runs the program", {}, served + QStringLiteral(" %f"), false},
        {"installed entry, quoted and escaped",
         {},
         RegImport::DesktopExecArgument(served) + QStringLiteral(" %f"),
         false},
        {"installed entry runs another program", {}, other + QStringLiteral(" %f"), true},
        {"per-user entry of another build comes first", other, served + QStringLiteral(" %f"),
         true},
        {"per-user entry of an install in the home folder",
         served + QStringLiteral(" %f"),
         {},
         false},
    };
    const QString entryPath = QStringLiteral("/applications/org.korvax.rowlens32.desktop");
    for (const Case &c : cases) {
        // Each case starts with no homes and no system folder.
        QDir(target().dataHome).removeRecursively();
        QDir(target().configHome).removeRecursively();
        QDir(system()).removeRecursively();
        auto writeEntry = [&](const QString &folder, const QString &exec) {
            if (exec.isEmpty())
                return;
            QDir().mkpath(folder + QStringLiteral("/applications"));
            QFile file(folder + entryPath);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("[Desktop Entry]\nType=Application\nName=R\nExec=" + exec.toUtf8() +
                       "\nMimeType=application/x-zorath-table;\n");
        };
        writeEntry(target().dataHome, c.userExec);
        writeEntry(system(), c.systemExec);
        // Where no entry is written, the data home must stay exactly as it was before the import.
        const auto before = Snapshot(target().dataHome);

        const RegImport::ImportResult result = RegImport::ImportScript(MainScript(), target());
        ASSERT_TRUE(result.ok) << c.name << ": " << result.messages.join(u'\n').toStdString();
        // If an entry is written, the program it runs must be the one served, whatever ran before.
        if (c.written) {
            EXPECT_EQ(RegImport::DesktopEntryProgram(target().dataHome + entryPath), served)
                << c.name;
        } else {
            EXPECT_EQ(Snapshot(target().dataHome), before) << c.name;
        }
        // In every case the default for the type goes to the program's id.
        QFile mimeApps(target().configHome + QStringLiteral("/mimeapps.list"));
        ASSERT_TRUE(mimeApps.open(QIODevice::ReadOnly)) << c.name;
        EXPECT_TRUE(mimeApps.readAll().contains(
            "\napplication/x-zorath-table=org.korvax.rowlens32.desktop\n"))
            << c.name;
    }
}

// Turning the association off takes back what turning it on made, and nothing else: the
// desktop files written for the program and its entry in mimeapps.list go, other programs'
// files and lines stay byte for byte.
TEST_F(RegImportScript, RemovalScriptTakesBackWhatTheAssociationMade)
{
    // The list of another user, with a comment, two sections and no line for this type; after
    // removal it must come back unchanged.
    const QByteArray mimeApps = "# kept\n[Added Associations]\ntext/plain=a.desktop;\n\n"
                                "[Default Applications]\ntext/plain=b.desktop\n"
                                "image/png=a.desktop;\n";
    const QString config = target().configHome + QStringLiteral("/mimeapps.list");
    auto write = [](const QString &path, const QByteArray &bytes) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    write(config, mimeApps);
    write(target().dataHome + QStringLiteral("/applications/a.desktop"),
          "[Desktop Entry]\nType=Application\nName=A\nExec=a %f\n");
    write(target().dataHome + QStringLiteral("/mime/packages/a.xml"), "<mime-info/>\n");
    const auto before = Snapshot(target().dataHome);

    // The import adds the default line, so the removal really has something to take out.
    ASSERT_TRUE(RegImport::ImportScript(MainScript(), target()).ok);
    QFile written(config);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(
        written.readAll().contains("application/x-zorath-table=org.korvax.rowlens32.desktop\n"));
    written.close();

    const RegImport::ImportResult removed = RegImport::ImportScript(RemovalScript(), target());
    EXPECT_TRUE(removed.ok) << removed.messages.join(u'\n').toStdString();
    QFile after(config);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    // The list must be byte for byte as before: no header or blank line is left behind.
    EXPECT_EQ(after.readAll(), mimeApps);
    // Caches the desktop tools rebuilt are theirs; the files written for the program are gone.
    auto files = Snapshot(target().dataHome);
    // Only desktop entries and MIME packages are compared; any other file that appeared is dropped
    // from the comparison.
    for (auto it = files.begin(); it != files.end();) {
        if (it.key().endsWith(QLatin1String(".desktop")) ||
            it.key().contains(QLatin1String("/mime/packages/")))
            ++it;
        else
            it = files.erase(it);
    }
    EXPECT_EQ(files, before);

    // Again, and with nothing there at all: nothing to take back, nothing created.
    EXPECT_TRUE(RegImport::ImportScript(RemovalScript(), target()).ok);
    // With both homes gone, the removal must succeed and create neither folder.
    QDir(target().configHome).removeRecursively();
    QDir(target().dataHome).removeRecursively();
    EXPECT_TRUE(RegImport::ImportScript(RemovalScript(), target()).ok);
    EXPECT_FALSE(QFileInfo::exists(target().configHome));
    EXPECT_FALSE(QFileInfo::exists(target().dataHome));
}

// An installed entry the association used, and per-user files of the program's id that are
// not the program's, are left; only the default handler line goes.
TEST_F(RegImportScript, RemovalLeavesFilesThatAreNotThePrograms)
{
    const QString entryPath = QStringLiteral("/applications/org.korvax.rowlens32.desktop");
    const QString packagePath = QStringLiteral("/mime/packages/org.korvax.rowlens32.xml");
    auto write = [](const QString &path, const QByteArray &bytes) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    write(system() + entryPath,
          "[Desktop Entry]\nType=Application\nName=R\nExec=" + served.toUtf8() +
              " %f\nMimeType=application/x-zorath-table;\n");
    // The system entry runs the program, so the import uses it and writes no per-user entry.
    ASSERT_TRUE(RegImport::ImportScript(MainScript(), target()).ok);
    // Someone's own entry and package under the program's id, running another program.
    write(target().dataHome + entryPath, "[Desktop Entry]\nType=Application\nExec=other %f\n");
    write(target().dataHome + packagePath,
          "<?xml version=\"1.0\"?>\n<mime-info><mime-type type=\"application/x-zorath-table\"/>"
          "</mime-info>\n");
    // The local named system hides the member function, so the member is called through this.
    const auto system = Snapshot(this->system());
    const auto data = Snapshot(target().dataHome);

    const RegImport::ImportResult removed = RegImport::ImportScript(RemovalScript(), target());
    EXPECT_TRUE(removed.ok) << removed.messages.join(u'\n').toStdString();
    EXPECT_EQ(Snapshot(this->system()), system);
    EXPECT_EQ(Snapshot(target().dataHome), data);
    QFile mimeApps(target().configHome + QStringLiteral("/mimeapps.list"));
    ASSERT_TRUE(mimeApps.open(QIODevice::ReadOnly));
    // Only the default line went; the section header stays even though the section is now empty.
    EXPECT_EQ(mimeApps.readAll(), QByteArray("[Default Applications]\n"));
}

// A mimeapps.list that cannot be read or replaced is reported; the removal does not claim
// success and leaves the file as it was.
TEST_F(RegImportScript, RemovalReportsAMimeAppsListItCannotChange)
{
    const QString config = target().configHome + QStringLiteral("/mimeapps.list");
    // The import writes mimeapps.list, so there is a file to protect.
    ASSERT_TRUE(RegImport::ImportScript(MainScript(), target()).ok);
    QFile file(config);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray associated = file.readAll();
    file.close();

    // Read-only: file permissions, or for a user they do not bind, the immutable flag.
    file.setPermissions(QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    bool immutable = false;
    // Permission bits do not stop root, so the immutable flag is tried next. immutable records
    // whether it was set, so it can be cleared.
    if (QFileInfo(config).isWritable())
        immutable =
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), config}) == 0;
    // If neither way works, this part is skipped, with a note printed in gtest's style.
    if (QFileInfo(config).isWritable()) {
        std::cout << "[ SKIPPED  ] read-only case: cannot make a file read-only here\n";
    } else {
        const RegImport::ImportResult result = RegImport::ImportScript(RemovalScript(), target());
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.messages.join(u'\n').contains(config))
            << result.messages.join(u'\n').toStdString();
        // The file still holds the default line the import wrote.
        EXPECT_EQ(Snapshot(target().configHome).value(config), associated);
    }
    // The flag is cleared and write permission given back, so the file can be removed below and
    // the temporary folder cleaned up.
    if (immutable)
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), config});
    file.setPermissions(file.permissions() | QFile::WriteOwner);

    // Not a file at all.
    QFile::remove(config);
    // A folder now stands at the list's path, so it can be neither read nor replaced.
    QDir().mkpath(config);
    const RegImport::ImportResult result = RegImport::ImportScript(RemovalScript(), target());
    EXPECT_FALSE(result.ok);
    // The folder is still there after the failed removal.
    EXPECT_TRUE(QFileInfo(config).isDir());
}

TEST_F(RegImportScript, HostileScriptsWriteNothingOutsideTheTargetFolders)
{
    struct Case
    {
        const char *name;
        QByteArray script;
        bool ok;
    };
    // The command runs /bin/sh, not the program, so the whole import is refused.
    const QByteArray otherProgram =
        "REGEDIT4\r\n\r\n[HKEY_CLASSES_ROOT\\.tbl]\r\n@=\"evil\"\r\n\r\n"
        "[HKEY_CLASSES_ROOT\\evil\\shell\\open\\command]\r\n@=\"/bin/sh -c \\\"%1\\\"\"\r\n";
    // Covers an extension with slashes and dots, class names that climb with "..", and a key
    // outside HKEY_CLASSES_ROOT.
    const QByteArray escapingNames =
        "REGEDIT4\r\n[HKEY_CLASSES_ROOT\\.tbl/../../x]\r\n@=\"../../../escape\"\r\n"
        "[HKEY_CLASSES_ROOT\\.ok]\r\n@=\"../../../escape\"\r\n"
        "[HKEY_CLASSES_ROOT\\../../../escape\\shell\\open\\command]\r\n"
        "@=\"C:\\\\KORVAX\\\\ROWLNS32\\\\ROWLNS32.exe \\\"%1\\\"\"\r\n"
        "[HKEY_LOCAL_MACHINE\\Software\\x]\r\n@=\"y\"\r\n";
    // Only EscapingNames succeeds: its command names the program in its main folder.
    const Case cases[] = {
        {"NotRegedit4", "Windows Registry Editor Version 5.00\r\n", false},
        {"OtherProgram", otherProgram, false},
        {"EscapingNames", escapingNames, true}, // the bad extension is skipped, ".ok" made
        {"Binary", QByteArray("REGEDIT4\r\n\0\xff[\r\n@=\"", 18), false},
    };
    // Names derived from the script's class names, which these scripts choose.
    Target derived = target();
    // With the id and the MIME type cleared, the names come from the script's class name.
    derived.desktopId.clear();
    derived.mimeType.clear();
    const auto before = Snapshot(suite.root());
    for (const Case &c : cases) {
        const RegImport::ImportResult result = RegImport::ImportScript(c.script, derived);
        EXPECT_EQ(result.ok, c.ok) << c.name;
        for (const QString &written : result.writtenFiles) {
            // cleanPath resolves "..", so a written path cannot seem to leave the homes by its
            // spelling alone.
            const QString clean = QDir::cleanPath(written);
            EXPECT_TRUE(clean.startsWith(target().dataHome + u'/') ||
                        clean.startsWith(target().configHome + u'/'))
                << c.name << ": " << clean.toStdString();
        }
    }
    // Every file present before must still have the same contents; new files may appear only
    // inside the homes.
    for (auto it = before.begin(); it != before.end(); ++it)
        EXPECT_EQ(Snapshot(suite.root()).value(it.key()), it.value());
    // The class name became a plain file name inside the applications folder.
    const QStringList entries = QDir(target().dataHome + QStringLiteral("/applications"))
                                    .entryList({QStringLiteral("*escape.desktop")}, QDir::Files);
    // Each slash in ../../../escape became an underscore, so the name stays inside the
    // applications folder.
    ASSERT_EQ(entries, QStringList{QStringLiteral("_.._.._escape.desktop")});
    QFile entry(target().dataHome + QStringLiteral("/applications/") + entries[0]);
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    // The entry runs the program, because the script's command named the main folder.
    EXPECT_TRUE(entry.readAll().contains("\nExec=\"" + served.toUtf8() + "\" %f\n"));
}

// The importer program as the association starts it: its command line split at blanks,
// so a script path with blanks arrives in pieces.
TEST(RegeditProgram, ImportsTheScriptNamedOnItsSplitCommandLine)
{
    TempDrive suite;
    // Both regedit and rowlns32 are taken from this folder.
    const QString bin = Vexa32::Platform::ExecutableDir();
    const Startup::AssociationArguments args{QStringLiteral("open"),
                                             QStringLiteral("Korvax_Manager.ROWLENS32"),
                                             QStringLiteral("Zorath TBL data file"),
                                             QString(),
                                             QStringLiteral("TBL"),
                                             QString(),
                                             QString()};
    // A suite in "C:\Korvax Suite\" that records the program's main folder there too.
    suite.write(QStringLiteral("VEXA.CFG"), "[Directories]\r\nVexa3=C:\\Korvax Suite\\\r\n");
    suite.write(QStringLiteral("Korvax Suite/vexa.ini"),
                "[Moduls_Dirs]\r\nROWLNS32=C:\\Korvax Suite\\\r\n");
    suite.write(
        QStringLiteral("Korvax Suite/shell/ROWLNS32.reg"),
        Startup::AssociationScriptBytes(args, QStringLiteral("C:\\Korvax Suite\\ROWLNS32.exe")));

    QProcess regedit;
    // Split at blanks, this gives three arguments: /s, C:\Korvax and Suite\shell\ROWLNS32.reg. The
    // program must join them back into one path.
    regedit.start(bin + QStringLiteral("/regedit"),
                  QStringLiteral("/s C:\\Korvax Suite\\shell\\ROWLNS32.reg").split(u' '));
    ASSERT_TRUE(regedit.waitForFinished(60000));
    EXPECT_EQ(regedit.exitCode(), 0) << regedit.readAllStandardError().constData();

    QFile entry(suite.root() + QStringLiteral("/data/applications/org.korvax.rowlens32.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    // Exec names the rowlns32 beside regedit, the program the main-folder path maps to.
    EXPECT_TRUE(entry.readAll().contains("\nExec=\"" +
                                         (bin + QStringLiteral("/rowlns32")).toUtf8() + "\" %f\n"));
    QFile mimeApps(suite.root() + QStringLiteral("/config/mimeapps.list"));
    ASSERT_TRUE(mimeApps.open(QIODevice::ReadOnly));
    EXPECT_TRUE(
        mimeApps.readAll().contains("application/x-zorath-table=org.korvax.rowlens32.desktop\n"));

    // The removal script the start-up writes when the association is turned off.
    suite.write(QStringLiteral("Korvax Suite/shell/ROWLNS32.reg"),
                Startup::RemovalScriptBytes(args));
    QProcess removal;
    removal.start(bin + QStringLiteral("/regedit"),
                  QStringLiteral("/s C:\\Korvax Suite\\shell\\ROWLNS32.reg").split(u' '));
    ASSERT_TRUE(removal.waitForFinished(60000));
    EXPECT_EQ(removal.exitCode(), 0) << removal.readAllStandardError().constData();
    // The per-user entry written by the first run is gone.
    EXPECT_FALSE(entry.exists());
    QFile after(suite.root() + QStringLiteral("/config/mimeapps.list"));
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), "[Default Applications]\n");

    // A missing script, and a script outside the suite's shell folder.
    suite.write(QStringLiteral("Korvax Suite/ROWLNS32.reg"),
                suite.read(QStringLiteral("Korvax Suite/shell/ROWLNS32.reg")));
    for (const QString &script : {QStringLiteral("C:\\Korvax Suite\\shell\\missing.reg"),
                                  QStringLiteral("C:\\Korvax Suite\\ROWLNS32.reg")}) {
        QProcess bad;
        bad.start(bin + QStringLiteral("/regedit"), (QStringLiteral("/s ") + script).split(u' '));
        ASSERT_TRUE(bad.waitForFinished(60000));
        // Both a script that does not exist and one outside the shell folder end with exit code 2.
        EXPECT_EQ(bad.exitCode(), 2) << script.toStdString();
    }
}

} // namespace
