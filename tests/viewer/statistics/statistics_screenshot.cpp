// Takes the picture of the statistics panes for the documentation: a table of ship classes
// listed, the statistics of Speed over three selected rows and the frequencies of Class
// beside them. Run under a display server:
//   viewer_statistics_screenshot <out.png> [table file]
// With a table file its first section is listed, the statistics of its third column and
// the frequencies of its second are shown, and the time they took is printed.

#include "engine/tablemodel.h"
#include "vexa32/globals.h"
#include "viewer/statistics/statisticspanes.h"
#include "viewer/tblmainform.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QItemSelectionModel>
#include <QScreen>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

namespace {

// Unlike the main screenshot's sample, this one has a single section with ten records. Several
// Hull values carry a comma as thousands separator, and there is no Shields field.
const char SampleTable[] = "; Ship classes of the outer fleets\r\n"
                           "#Ship Classes\r\n"
                           "$Name: Corvette\r\n$Hull: 320\r\n$Speed: 112.25\r\n$Crew: 18\r\n"
                           "$Class: Light\r\n"
                           "$Name: Frigate\r\n$Hull: 1,250\r\n$Speed: 86.5\r\n$Crew: 64\r\n"
                           "$Class: Medium\r\n"
                           "$Name: Destroyer\r\n$Hull: 2,400\r\n$Speed: 74\r\n$Crew: 120\r\n"
                           "$Class: Medium\r\n"
                           "$Name: Cruiser\r\n$Hull: 6,800\r\n$Speed: 61.5\r\n$Crew: 410\r\n"
                           "$Class: Heavy\r\n"
                           "$Name: Carrier\r\n$Hull: 9,100\r\n$Speed: 48\r\n$Crew: 1150\r\n"
                           "$Class: Heavy\r\n"
                           "$Name: Battleship\r\n$Hull: 14,500\r\n$Speed: 42.75\r\n"
                           "$Crew: 1620\r\n$Class: Capital\r\n"
                           "$Name: Scout\r\n$Hull: 140\r\n$Speed: 140\r\n$Crew: 4\r\n"
                           "$Class: Light\r\n"
                           "$Name: Freighter\r\n$Hull: 2,900\r\n$Speed: 38.5\r\n$Crew: 22\r\n"
                           "$Class: Civil\r\n"
                           "$Name: Tender\r\n$Hull: 1,900\r\n$Speed: 52\r\n$Crew: 48\r\n"
                           "$Class: Civil\r\n"
                           "$Name: Picket\r\n$Hull: 210\r\n$Speed: 128.5\r\n$Crew: 9\r\n"
                           "$Class: Light\r\n"
                           "#End\r\n";

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 2) {
        // The usage line names only the output file, though a second argument is read as a table
        // file below.
        std::fprintf(stderr, "usage: viewer_statistics_screenshot <out.png>\n");
        return 2;
    }
    QTemporaryDir drive;
    qputenv("VEXA_DRIVE_C", drive.path().toLocal8Bit());
    QDir(drive.path()).mkpath(QStringLiteral("KORVAX/ROWLNS32"));
    Vexa32::pfad_vexa = QStringLiteral("C:\\KORVAX\\");
    Vexa32::pfad_main = QStringLiteral("C:\\KORVAX\\ROWLNS32\\");
    QString table = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    if (table.isEmpty()) {
        table = drive.path() + QStringLiteral("/ships.tbl");
        QFile file(table);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        file.write(SampleTable);
    }

    TBLMainForm window;
    // A fixed size before show gives each picture the same layout.
    window.resize(980, 720);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    window.LoadFile(table, QStringLiteral("#"));
    // Tab 1 is the first section after the unparsed contents tab.
    window.findChild<QTabBar *>(QStringLiteral("TabStrip1"))->setCurrentIndex(1);
    auto *list = window.findChild<QTableView *>(QStringLiteral("ListView1"));
    const Engine::TableListModel &model = window.listModel();
    // With a given file the columns are fixed: 2 for the statistics and 1 for the frequencies.
    // With the sample they are looked up by title.
    const int speed = argc > 2 ? 2 : model.listing().findColumn(u"Speed");
    const int kind = argc > 2 ? 1 : model.listing().findColumn(u"Class");
    QElapsedTimer clock;
    // The timer starts before the panes are opened and is read after the 700 ms wait, so the
    // printed time includes that wait.
    clock.start();

    // Each action works on the column of the current cell when it is triggered. So the frequencies
    // pane is opened with the current cell in the kind column, and the statistics pane with it in
    // the speed column.
    list->setCurrentIndex(model.index(0, kind));
    window.findChild<QAction *>(QStringLiteral("MenuViewFrequencies"))->trigger();
    list->setCurrentIndex(model.index(1, speed));
    window.findChild<QAction *>(QStringLiteral("MenuViewStatistics"))->trigger();
    // The selection covers display rows 1 to 3 as whole rows, replacing whatever setCurrentIndex
    // selected.
    list->selectionModel()->select(
        QItemSelection(model.index(1, 0), model.index(3, model.columnCount() - 1)),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    list->setFocus();
    QTest::qWait(700);
    std::fprintf(stderr, "panes shown after %lld ms (700 ms of it waiting)\n",
                 static_cast<long long>(clock.elapsed()));
    const QRect frame = window.frameGeometry();
    // The picture is grabbed from the screen over the frame geometry, so the window frame is
    // included.
    const bool saved = window.screen()
                           ->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
                           .save(QString::fromLocal8Bit(argv[1]));
    return saved ? 0 : 1;
}
