// The start-up sequence: the association question and its stored answer, the splash wait,
// and the table file named on the command line.

#include "startup/tblmain.h"
#include "tests/startup/guifixture.h"
#include "tests/support/temptable.h"
#include "vexa32/profile.h"
#include "viewer/tblmainform.h"

#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Compared in full against the box text, so any change to the wording, including the CR LF pairs
// before the note, breaks the test.
const QString kQuestion = QStringLiteral(
    "Do you want to use Korvax Manager ROWLENS32 as the default application for *.TBL files? "
    "This will enable you to open this tool quickly from Explorer and ARKLENS32 when "
    "double-clicking on a TBL file.\r\n\r\nNote: You can do this later by going to the Options "
    "dialog.");

// boxes, answer, started, waits, suite and exeName used below are not declared here; the tests use
// them as members of StartupFixture.
class TBLMainTest : public StartupFixture
{
protected:
    // The stored answer, read from the [Startup] group of rowlns32.ini in the module folder
    // C:\KORVAX\ROWLNS32\.
    QString storedSetting() const
    {
        return Vexa32::ReadIniValue(QStringLiteral("C:\\KORVAX\\ROWLNS32\\"),
                                    QStringLiteral("rowlns32.ini"), QStringLiteral("Startup"),
                                    QStringLiteral("AssociateFileTypes"));
    }
    // The written file holds only the [Startup] group with this one key, with CR LF line ends.
    void store(const QByteArray &value)
    {
        suite.write(QStringLiteral("KORVAX/ROWLNS32/rowlns32.ini"),
                    "[Startup]\r\nAssociateFileTypes=" + value + "\r\n");
    }
    QString scriptPath() const
    {
        return QStringLiteral("KORVAX/VEXA3/shell/") + exeName + QStringLiteral(".reg");
    }
    // A small table file of our own.
    QString tableFile(const QString &name)
    {
        // The folder name "my tables" holds a blank, which lets the command-line test split a path
        // at it.
        return TestSupport::WriteTable(
            suite.root(), QStringLiteral("my tables/") + name,
            "#Ships\r\n$Name: Kestrel\r\n$Speed: 12.5\r\n$Name: Heron\r\n$Speed: 9\r\n#End\r\n");
    }
};

TEST_F(TBLMainTest, NamesTheProgramAndBuildsTheVersion)
{
    // Main runs first because it is what sets the program's name, title and version text.
    const auto form = Startup::Main(QString());
    EXPECT_EQ(Vexa32::ProgramName, QStringLiteral("ROWLNS32"));
    EXPECT_EQ(Vexa32::ProgramTitle, QStringLiteral("ROWLENS32"));
    EXPECT_EQ(Vexa32::VersionText, QStringLiteral("1.0 Beta 01 (Build 01)"));
    // Worked example: major 2, minor 10 and build 12 give "2.10 Beta 01 (Build 012)".
    EXPECT_EQ(Startup::BuildVersionText(2, 10, 12), QStringLiteral("2.10 Beta 01 (Build 012)"));
}

TEST_F(TBLMainTest, OnlyALoneHelpOrVersionIsAnsweredInsteadOfStarting)
{
    // Information is answered only for one argument that is exactly "--help" or "--version"; an
    // empty string means Main goes on to start the program.
    const QString help = Startup::InformationFor({QStringLiteral("--help")});
    EXPECT_TRUE(help.startsWith(QStringLiteral("Usage: rowlns32 [FILE]\n"))) << qPrintable(help);
    EXPECT_EQ(Startup::InformationFor({QStringLiteral("--version")}),
              QStringLiteral("rowlns32 1.0.1\n"));
    // Everything else is a table path, even when it looks like an option.
    const QStringList paths[] = {
        {},
        {QStringLiteral("--help"), QStringLiteral("x.tbl")},
        {QStringLiteral("my"), QStringLiteral("--version")},
        {QStringLiteral("--HELP")},
        {QStringLiteral("-h")},
        {QStringLiteral("\"--help\"")},
    };
    for (const QStringList &arguments : paths)
        EXPECT_EQ(Startup::InformationFor(arguments), QString())
            << qPrintable(arguments.join(u'|'));
}

// The cases show "xcb;wayland" is returned only when no platform was chosen and both Wayland and X
// are present; every other case returns empty, leaving the toolkit's own choice.
TEST(PreferredPlatform, X11InAWaylandSessionThatHasItUnlessTheUserChose)
{
    struct Case
    {
        QByteArray chosen;
        bool wayland;
        bool x;
        QByteArray expected;
    };
    const Case cases[] = {
        {"", true, true, "xcb;wayland"}, // XWayland beside Wayland: the place can be kept
        {"", true, false, ""},           // Wayland alone
        {"", false, true, ""},           // X11
        {"", false, false, ""},          // no display at all: the toolkit says so
        {"wayland", true, true, ""},     // the user's choice stands
        {"offscreen", true, true, ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Startup::PreferredPlatform(c.chosen, c.wayland, c.x), c.expected)
            << c.chosen.constData() << ' ' << c.wayland << ' ' << c.x;
    }
}

// Only "1" and "0" count as stored answers; "2", "yes", a blank and a missing file all lead to the
// question. Whatever was stored, the setting is written back as "1" or "0", and "1" goes with one
// script and one process start.
TEST_F(TBLMainTest, AssociationDecisionIsAskedOrTakenFromTheSettingAndWrittenBack)
{
    struct Case
    {
        const char *name;
        std::optional<QByteArray> stored; // nullopt: no rowlns32.ini
        Vexa32::MessageAnswer reply;
        bool asked;
        bool associated;
    };
    using A = Vexa32::MessageAnswer;
    const Case cases[] = {
        {"first start, yes", std::nullopt, A::Yes, true, true},
        {"first start, no", std::nullopt, A::No, true, false},
        {"stored 1", QByteArray("1"), A::No, false, true},
        {"stored 0", QByteArray("0"), A::Yes, false, false},
        {"stored 2", QByteArray("2"), A::Yes, true, true},
        {"stored yes", QByteArray("yes"), A::No, true, false},
        {"stored blank", QByteArray(" "), A::No, true, false},
    };
    for (const Case &c : cases) {
        // The cases share one fixture, so each begins with no recorded boxes or starts, no
        // rowlns32.ini and no script.
        boxes.clear();
        started.clear();
        QFile::remove(suite.onDrive(QStringLiteral("KORVAX/ROWLNS32/rowlns32.ini")));
        QFile::remove(suite.onDrive(scriptPath()));
        if (c.stored)
            store(*c.stored);
        // The stub gives the case's reply to any box shown; it captures c by reference, which
        // lives through this iteration.
        answer = [&c](const Vexa32::MessageRequest &) { return c.reply; };

        const auto form = Startup::Main(QString());

        // An ASSERT, so boxes[0] below is never read from an empty list.
        ASSERT_EQ(boxes.size(), c.asked ? 1u : 0u) << c.name;
        if (c.asked) {
            EXPECT_EQ(boxes[0].title, QStringLiteral("Welcome to Korvax Manager ROWLENS32"));
            EXPECT_EQ(boxes[0].text, kQuestion);
            EXPECT_EQ(boxes[0].buttons, Vexa32::MessageButtons::YesNo);
            EXPECT_EQ(boxes[0].defaultButton, A::Yes);
        }
        EXPECT_EQ(suite.exists(scriptPath()), c.associated) << c.name;
        EXPECT_EQ(started.size(), c.associated ? 1 : 0) << c.name;
        EXPECT_EQ(storedSetting(), c.associated ? QStringLiteral("1") : QStringLiteral("0"))
            << c.name;
    }
    // The answer holds at the next start.
    boxes.clear();
    // The last case left "0" stored, so this start must ask nothing.
    const auto form = Startup::Main(QString());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(TBLMainTest, CommandLineDecidesTheWaitAndTheFileLoaded)
{
    // With "0" stored no association question appears, so any box in these cases would be a report
    // about the file.
    store("0");
    const QString ships = tableFile(QStringLiteral("ships.tbl"));
    struct Case
    {
        QStringList arguments;
        bool waited;
        QString loaded;
    };
    // No argument, "n/a" or blanks keep the wait of 3000; any path, even a missing one or two
    // copies of a good one, drops the wait. Only one existing file, quoted or split at its blank,
    // is loaded, and neither the missing file nor the doubled path brings up a box.
    const Case cases[] = {
        {{}, true, QString()},
        {{QStringLiteral("n/a")}, true, QString()},
        {{QStringLiteral("   ")}, true, QString()},
        {{u'"' + ships + u'"'}, false, ships},
        // A path with a blank, split by the shell and joined again.
        {ships.split(u' '), false, ships},
        {{u'"' + suite.root() + QStringLiteral("/missing.tbl\"")}, false, QString()},
        {{u'"' + ships + u'"', u'"' + ships + u'"'}, false, QString()},
    };
    for (const Case &c : cases) {
        waits.clear();
        // The arguments are joined into one command line as Main receives it, then parsed back by
        // Main.
        const auto form = Startup::Main(Startup::CommandLineFromArguments(c.arguments));
        const QString shown = c.arguments.join(u'|');
        EXPECT_EQ(waits, c.waited ? std::vector<int>{3000} : std::vector<int>{})
            << qPrintable(shown);
        // In every case the splash is gone once Main returns.
        EXPECT_EQ(Startup::CurrentSplash(), nullptr) << qPrintable(shown);
        EXPECT_TRUE(form->isVisible()) << qPrintable(shown);
        EXPECT_EQ(form->CurrentFile(), c.loaded) << qPrintable(shown);
        EXPECT_TRUE(boxes.empty()) << qPrintable(shown);
    }
}

TEST_F(TBLMainTest, UnreadableCommandLineFileIsReportedAndTheWindowStays)
{
    store("0");
    const QString locked = tableFile(QStringLiteral("locked.tbl"));
    // Takes away every permission, so opening the file for reading should fail.
    QFile::setPermissions(locked, QFileDevice::Permissions());
    // Where the file still opens, the error cannot be produced and the test is skipped.
    if (QFile probe(locked); probe.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "file permissions do not apply to this user";

    QStringList reported;
    // The error box is modal and would hold Main; polling every 5 ms records the error header text
    // once for each modal widget it finds and closes that widget.
    QTimer closer;
    closer.setInterval(5);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            reported << Vexa32::ErrorHeaderText;
            modal->close();
        }
    });
    closer.start();
    const auto form = Startup::Main(u'"' + locked + u'"');
    // Stopped before the checks, so no further modal widget is closed or counted.
    closer.stop();

    // Exactly one modal widget was seen: the report about the file, since "0" stored rules out the
    // question.
    EXPECT_EQ(reported.size(), 1);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->CurrentFile(), QString());
}

} // namespace
