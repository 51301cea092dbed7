// The association script written by AssociateFileType, byte for byte, and the registry
// editor command line it starts.

#include "startup/associate.h"
#include "tests/support/tempdrive.h"
#include "vexa32/globals.h"
#include "vexa32/platform/host.h"

#include <gtest/gtest.h>

namespace {

// One row of the parameterised test: the pfad_main value, the option, three extension slots, the
// description and the exact bytes the script must hold; name becomes the test's name through the
// lambda at the end of INSTANTIATE_TEST_SUITE_P.
struct ScriptCase
{
    const char *name;
    const char *mainDir;
    const char *option;
    const char *ext1, *ext2, *ext3;
    const char *description;
    QByteArray expected; // with CR LF line ends
};

// Puts CR LF after every line, the last one included, so Lines({"REGEDIT4", ""}) gives
// "REGEDIT4\r\n\r\n" and an empty list gives an empty array.
QByteArray Lines(std::initializer_list<const char *> lines)
{
    QByteArray bytes;
    for (const char *line : lines)
        bytes += QByteArray(line) + "\r\n";
    return bytes;
}

// The class key with its description, its shell and open keys, and the header of the command key;
// the command value that follows the header comes from Command, appended after this block.
const QByteArray kClassBlock =
    Lines({"[HKEY_CLASSES_ROOT\\Korvax_Manager.ROWLENS32]", "@=\"Zorath TBL data file\"", "",
           "[HKEY_CLASSES_ROOT\\Korvax_Manager.ROWLENS32\\shell]", "",
           "[HKEY_CLASSES_ROOT\\Korvax_Manager.ROWLENS32\\shell\\open]", "@=\"\"", "",
           "[HKEY_CLASSES_ROOT\\Korvax_Manager.ROWLENS32\\shell\\open\\command]"});

// ext is passed without its dot; the key adds it. The block ends with an empty line, so several
// blocks follow one another with one blank line between them.
QByteArray ExtBlock(const char *ext)
{
    return Lines({(QByteArray("[HKEY_CLASSES_ROOT\\.") + ext + "]").constData(),
                  "@=\"Korvax_Manager.ROWLENS32\"", ""});
}

// value must already be spelled as the script holds it, with backslashes doubled and quotes as \",
// because nothing is escaped here.
QByteArray Command(const QByteArray &value)
{
    return "@=\"" + value + "\"\r\n";
}

// SetUp swaps the real process start for a recorder that reports success, so no registry editor
// runs and each command line lands in started. pfad_vexa is the folder whose shell subfolder takes
// the script.
class AssociationTest : public ::testing::TestWithParam<ScriptCase>
{
protected:
    void SetUp() override
    {
        Startup::SetProcessStarter([this](const QString &commandLine) {
            started << commandLine;
            return true;
        });
        Vexa32::pfad_vexa = QStringLiteral("C:\\KORVAX\\VEXA3\\");
    }
    // The recorder captures this, so it is removed before the fixture goes away.
    void TearDown() override { Startup::SetProcessStarter({}); }

    // The script's file name and the command line are built from this name, without ".exe".
    QString exeName = Vexa32::Platform::ExecutableName();
    TempDrive suite;
    QStringList started;
};

TEST_P(AssociationTest, WritesScriptAndStartsImport)
{
    const ScriptCase &c = GetParam();
    Vexa32::pfad_main = QString::fromLatin1(c.mainDir);
    // The drive-relative form of pfad_vexa + "shell\" + exeName + ".reg", where suite reads and
    // writes it.
    const QString script = QStringLiteral("KORVAX/VEXA3/shell/") + exeName + QStringLiteral(".reg");
    // A longer script of an earlier run is replaced, not appended to.
    suite.write(script, QByteArray(4096, 'x'));

    // Per the cases below, an extension slot that is empty, "n/a" or blank gets no key, and the
    // same three values for the option leave the command without one.
    Startup::AssociateFileType(QStringLiteral("open"), QStringLiteral("Korvax_Manager.ROWLENS32"),
                               QString::fromUtf8(c.description), QString::fromLatin1(c.option),
                               QString::fromLatin1(c.ext1), QString::fromLatin1(c.ext2),
                               QString::fromLatin1(c.ext3));

    // The comparison is byte for byte: any of the 4096 'x' bytes left behind would fail it.
    EXPECT_EQ(suite.read(script), c.expected);
    ASSERT_EQ(started.size(), 1);
    // The script path is given as pfad_vexa spells it, single backslashes, with no quotes.
    EXPECT_EQ(started[0], QStringLiteral("regedit /s C:\\KORVAX\\VEXA3\\shell\\") + exeName +
                              QStringLiteral(".reg"));
}

// The expected scripts are written for an executable named as the test binary.
QByteArray Exe()
{
    // Latin-1 bytes of the name plus ".exe", as the command value in the script names the program.
    return Vexa32::Platform::ExecutableName().toLatin1() + ".exe";
}

// Worked example for the first case: "C:\\\\Tools\\\\" and " \\\"%1\\\"" in this source put
// C:\\Tools\\<exe>.exe \"%1\" into the script. NoExtension leaves only the class block;
// OnlySecondExtension shows a filled slot keeps no gap; SwitchOption puts "/view " between the
// program and "%1"; NestedFoldersWithBlanks shows a main folder without a trailing backslash gets
// one, and blanks in it stay unquoted.
INSTANTIATE_TEST_SUITE_P(
    Scripts, AssociationTest,
    ::testing::Values(
        ScriptCase{"MainArguments", "C:\\Tools\\", "", "TBL", "", "", "Zorath TBL data file",
                   Lines({"REGEDIT4", ""}) + ExtBlock("TBL") + kClassBlock +
                       Command("C:\\\\Tools\\\\" + Exe() + " \\\"%1\\\"")},
        ScriptCase{"NoExtension", "C:\\Tools\\", "", "", "n/a", " ", "Zorath TBL data file",
                   Lines({"REGEDIT4", ""}) + kClassBlock +
                       Command("C:\\\\Tools\\\\" + Exe() + " \\\"%1\\\"")},
        ScriptCase{"OnlySecondExtension", "C:\\Tools\\", "", "", "TBM", "", "Zorath TBL data file",
                   Lines({"REGEDIT4", ""}) + ExtBlock("TBM") + kClassBlock +
                       Command("C:\\\\Tools\\\\" + Exe() + " \\\"%1\\\"")},
        ScriptCase{"ThreeExtensionsInOrder", "C:\\Tools\\", "", "TBL", "TBM", "TBX",
                   "Zorath TBL data file",
                   Lines({"REGEDIT4", ""}) + ExtBlock("TBL") + ExtBlock("TBM") + ExtBlock("TBX") +
                       kClassBlock + Command("C:\\\\Tools\\\\" + Exe() + " \\\"%1\\\"")},
        ScriptCase{"BlankOption", "C:\\Tools\\", "  ", "TBL", "", "", "Zorath TBL data file",
                   Lines({"REGEDIT4", ""}) + ExtBlock("TBL") + kClassBlock +
                       Command("C:\\\\Tools\\\\" + Exe() + " \\\"%1\\\"")},
        ScriptCase{"UnsetOption", "C:\\Tools\\", "n/a", "TBL", "", "", "Zorath TBL data file",
                   Lines({"REGEDIT4", ""}) + ExtBlock("TBL") + kClassBlock +
                       Command("C:\\\\Tools\\\\" + Exe() + " \\\"%1\\\"")},
        ScriptCase{"SwitchOption", "C:\\Tools\\", "/view", "TBL", "", "", "Zorath TBL data file",
                   Lines({"REGEDIT4", ""}) + ExtBlock("TBL") + kClassBlock +
                       Command("C:\\\\Tools\\\\" + Exe() + " /view \\\"%1\\\"")},
        ScriptCase{
            "NestedFoldersWithBlanks", "C:\\Program Files\\Korvax\\Row Lens", "", "TBL", "", "",
            "Zorath TBL data file",
            Lines({"REGEDIT4", ""}) + ExtBlock("TBL") + kClassBlock +
                Command("C:\\\\Program Files\\\\Korvax\\\\Row Lens\\\\" + Exe() + " \\\"%1\\\"")}),
    [](const ::testing::TestParamInfo<ScriptCase> &info) { return info.param.name; });

// Taking the association away: the same script path, now deleting the extension keys that
// are set and the class key, and the same command line.
TEST_F(AssociationTest, RemovalScriptDeletesTheKeysTheAssociationMade)
{
    Vexa32::pfad_main = QStringLiteral("C:\\Tools\\");
    const QString script = QStringLiteral("KORVAX/VEXA3/shell/") + exeName + QStringLiteral(".reg");
    // Associates TBL and TBX, with the second slot empty, so the removal below meets the same set
    // of keys.
    Startup::AssociateFileType(QStringLiteral("open"), QStringLiteral("Korvax_Manager.ROWLENS32"),
                               QStringLiteral("Zorath TBL data file"), QString(),
                               QStringLiteral("TBL"), QString(), QStringLiteral("TBX"));
    // The "n/a" slot is treated as unset: it gets no deletion line.
    Startup::RemoveFileTypeAssociation(QStringLiteral("Korvax_Manager.ROWLENS32"),
                                       QStringLiteral("TBL"), QStringLiteral("n/a"),
                                       QStringLiteral("TBX"));

    // The removal overwrites the association script: the header, then "[-...]" for each set
    // extension with an empty line after it, and the class key last with no blank line after it.
    EXPECT_EQ(suite.read(script),
              Lines({"REGEDIT4", "", "[-HKEY_CLASSES_ROOT\\.TBL]", "", "[-HKEY_CLASSES_ROOT\\.TBX]",
                     "", "[-HKEY_CLASSES_ROOT\\Korvax_Manager.ROWLENS32]"}));
    // One start for the association and one for the removal; both run the same script path, so the
    // command lines match.
    ASSERT_EQ(started.size(), 2);
    EXPECT_EQ(started[1], started[0]);
}

// Runs without the fixture, so it installs its own recorder and removes it again before checking.
TEST(AssociationEncoding, WritesWindows1252AndLeavesScriptPathUnquoted)
{
    TempDrive suite;
    QStringList started;
    Startup::SetProcessStarter([&](const QString &commandLine) {
        started << commandLine;
        return true;
    });
    // The script still lands in "Vexa 3\shell\": a separator is added where pfad_vexa has none.
    Vexa32::pfad_vexa = QStringLiteral("C:\\Korvax Suite\\Vexa 3"); // no trailing backslash
    Vexa32::pfad_main = QStringLiteral("C:\\Tools\\");
    Startup::AssociateFileType(QStringLiteral("open"), QStringLiteral("Korvax_Manager.ROWLENS32"),
                               QStringLiteral("Zorath-Tabelle für Schiffe"), QString(),
                               QStringLiteral("TBL"), QString(), QString());
    Startup::SetProcessStarter({});

    const QString exeName = Vexa32::Platform::ExecutableName();
    const QByteArray script =
        suite.read(QStringLiteral("Korvax Suite/Vexa 3/shell/") + exeName + QStringLiteral(".reg"));
    // The description's non-ASCII letter must appear as the single byte 0xFC, not as a UTF-8
    // sequence.
    EXPECT_TRUE(script.contains("@=\"Zorath-Tabelle f\xfcr Schiffe\"\r\n"));
    ASSERT_EQ(started.size(), 1);
    // The blanks in the folder names are left as they are, without quotes around the path.
    EXPECT_EQ(started[0], QStringLiteral("regedit /s C:\\Korvax Suite\\Vexa 3\\shell\\") + exeName +
                              QStringLiteral(".reg"));
}

} // namespace
