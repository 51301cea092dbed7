/*
 * Supplies the shared setup and helpers of the main-window test classes. initTestCase makes the
 * module and table folders on the temporary drive, points pfad_vexa and pfad_main at them, writes
 * ships.tbl, turns reload off and only then builds, shows and activates one TBLMainForm; init runs
 * before each test, and cleanupTestCase ends the window. The helpers reach the window's tab strip
 * and list by object name and read the list's text through its model.
 */
#include "tests/support/mainformtest.h"

#include "engine/tablemodel.h"
#include "tests/support/temptable.h"
#include "vexa32/globals.h"
#include "vexa32/settings.h"
#include "vexa32/suitetools.h"
#include "viewer/tblmainform.h"

#include <QDir>
#include <QFile>
#include <QTabBar>
#include <QTableView>
#include <QTest>

using namespace Engine;

const char ShipsTable[] = "; Ship table written for the viewer's tests\r\n"
                          "#Ships\r\n"
                          "$Name: Corvette\r\n"
                          "$Speed: 12.5\r\n"
                          "$Hull: 300\r\n"
                          "$Class: Light ; the small one\r\n"
                          "$Name: Frigate\r\n"
                          "$Speed: 9\r\n"
                          "$Hull: 1200\r\n"
                          "$Class: Medium\r\n"
                          "$Name: Battleship\r\n"
                          "$Speed: 6.25\r\n"
                          "$Hull: 45000\r\n"
                          "$Class: Heavy\r\n"
                          "#End\r\n"
                          "#Guns & Lasers\t; weapons\r\n"
                          "$Name: Laser\r\n"
                          "$Hull: 0\r\n"
                          "#End\r\n";

// Has no "#End" lines, so the last section runs to the end of the file.
const char HullTable[] = "; Ships\r\n"
                         "#Ships\r\n"
                         "$Name: Corvette\r\n"
                         "$Hull:   300\r\n"
                         "$Name: Frigate\r\n"
                         "$Hull: 1200\r\n"
                         "$Name: Battleship\r\n"
                         "$Hull: 45\r\n"
                         "#Guns\r\n"
                         "$Name: Laser\r\n";

MainFormTest::MainFormTest() = default;
MainFormTest::~MainFormTest() = default;

// Writes the file again on each call, so a test gets HullTable's bytes even after changing the
// file.
QString MainFormTest::hulls() const
{
    return writeTable(QStringLiteral("hulls.tbl"), HullTable);
}

QTabBar *MainFormTest::tabs() const
{
    // findChild returns nullptr when the window has no QTabBar of that object name; the same holds
    // for the list below.
    return m_window->findChild<QTabBar *>(QStringLiteral("TabStrip1"));
}

QTableView *MainFormTest::list() const
{
    return m_window->findChild<QTableView *>(QStringLiteral("ListView1"));
}

QString MainFormTest::writeTable(const QString &name, const char *text) const
{
    // m_tables ends in "/" and WriteTable adds its own, so one is dropped: "…/tables/" becomes
    // "…/tables" + "/" + name.
    return TestSupport::WriteTable(m_tables.chopped(1), name, text);
}

QStringList MainFormTest::names() const
{
    QStringList result;
    // Reads the model's cell text, so the names are those the list shows for column 0, row by row
    // from the first.
    const TableListModel &model = m_window->listModel();
    for (int row = 0; row < model.rowCount(); ++row) {
        result << model.cellText(row, 0);
    }
    return result;
}

void MainFormTest::initTestCase()
{
    // mkpath also succeeds when the folder already exists.
    QVERIFY(QDir(m_drive.drive()).mkpath(QStringLiteral("KORVAX/ROWLNS32")));
    QVERIFY(QDir(m_drive.drive()).mkpath(QStringLiteral("tables")));
    Vexa32::pfad_vexa = QStringLiteral("C:\\KORVAX\\");
    Vexa32::pfad_main = QStringLiteral("C:\\KORVAX\\ROWLNS32\\");
    // Set before the writeTable call below, which builds its path from m_tables.
    m_tables = m_drive.onDrive(QStringLiteral("tables/"));
    m_ships = writeTable(QStringLiteral("ships.tbl"));
    Vexa32::Settings::AutoReload().writeFlag(false);
    m_window = std::make_unique<TBLMainForm>();
    m_window->show();
    // A QVERIFY failure here fails initTestCase, and the test class runs none of its tests.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void MainFormTest::init()
{
    // QFile::remove on a missing file just returns false, which is ignored here, so the first test
    // starts the same way as the others.
    for (const char *settings : {"KORVAX/ROWLNS32/rowlns32.ini", "KORVAX/vexa.ini"}) {
        QFile::remove(m_drive.onDrive(QLatin1String(settings)));
    }
    // Puts back the usual library name, so a test that changed it affects no other.
    Vexa32::SetToolsLibraryName(Vexa32::ToolsLibraryName);
    writeTable(QStringLiteral("ships.tbl"));
}

void MainFormTest::cleanupTestCase()
{
    // The window is destroyed at the end of the test class instead of with the fixture object.
    m_window.reset();
}
