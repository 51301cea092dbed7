// The main window on the offscreen platform: its no-file state, the open command, browsing
// (tabs, header sort, row click), a failed load, the toolbar, the layout at tiny sizes, the
// Help commands, copying rows, Enter on a row, dropped files, recent files, the Options
// dialog, column widths, section switching by keyboard, the status panels as assistive
// tools read them, and the stored window position. Drive C is a temporary folder.

#include "engine/tablemodel.h"
#include "tests/support/child.h"
#include "tests/support/mainformtest.h"
#include "tests/support/modalanswer.h"
#include "tests/support/qtestmain.h"
#include "tests/support/urlrecorder.h"
#include "vexa32/globals.h"
#include "vexa32/profile.h"
#include "vexa32/suitetools.h"
#include "viewer/find/findbar.h"
#include "viewer/rawtext/rawtextview.h"
#include "viewer/tblmainform.h"

#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QWindow>
#include <memory>

using namespace Vexa32;

namespace {

// Reads one key from the named INI file in the given folder, turning the C-string names into
// Latin-1 QStrings for ReadIniValue; the tests compare the result with an empty QString when the
// key is absent.
QString IniValue(const QString &dir, const char *file, const char *section, const char *key)
{
    return ReadIniValue(dir, QLatin1String(file), QLatin1String(section), QLatin1String(key));
}

// Reads the viewer's own settings file, rowlns32.ini in pfad_main, so the tests can check what the
// window stored, such as LastOpenDir or the Recent list.
QString Setting(const char *section, const char *key)
{
    return ReadIniValue(pfad_main, QStringLiteral("rowlns32.ini"), QLatin1String(section),
                        QLatin1String(key));
}

// Writes into rowlns32.ini before a window reads it, so a test can start from a known stored
// choice or folder.
void SetSetting(const char *section, const char *key, const QString &value)
{
    WriteIniValue(pfad_main, QStringLiteral("rowlns32.ini"), QLatin1String(section),
                  QLatin1String(key), value);
}

// Returns the name an assistive tool would read for the widget; it calls through the interface
// without a null check, so it is only used on widgets that have one.
QString Name(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object)->text(QAccessible::Name);
}

} // namespace

// Drives one shared main window (window()) through tests that build on each other in declaration
// order, and builds fresh TBLMainForm objects where start-up settings or closing are tested.
class MainFormCommandsTest : public MainFormTest
{
    Q_OBJECT

private:
    using MainFormTest::tabs;
    // Declaring this overload would hide the base class's tabs(); the using-declaration above
    // keeps both callable. It collects each tab's data rather than its text, so captions come back
    // without the doubled "&" the tab bar shows.
    QStringList tabs(TBLMainForm &window)
    {
        QStringList result;
        auto *bar = Child<QTabBar>(&window, "TabStrip1");
        for (int i = 0; i < bar->count(); ++i) {
            result << bar->tabData(i).toString();
        }
        return result;
    }
    void clickHeader(TBLMainForm &window, int column)
    {
        auto *header = Child<QTableView>(&window, "ListView1")->horizontalHeader();
        // Five pixels into the section hits its label rather than the divider on its left edge;
        // half the header height is its vertical middle.
        const QPoint at(header->sectionViewportPosition(column) + 5, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }
    void openShips(TBLMainForm &window)
    {
        // The replacement dialog ignores the folder it is offered and always answers with the
        // ships.tbl path, so no real file dialog appears.
        window.setOpenFileDialog([this](const QString &) { return ships(); });
        window.MenuFileOpen_Click();
    }
    RawTextView *raw() const { return Child<RawTextView>(&window(), "RichTextBox1"); }
    FindBar *findBar() const { return Child<FindBar>(&window(), "FindBar"); }
    QLabel *panel(int number) const
    {
        // Status panels are found by the object names Panel1, Panel2 and Panel3.
        return Child<QLabel>(&window(), qPrintable(QStringLiteral("Panel%1").arg(number)));
    }
    // Opens ships.tbl and lists "Ships", sorted by name, in the active window (a test
    // before may have left another window active).
    void listShips()
    {
        // Activation is waited for because keyboard shortcuts later in the tests only reach the
        // active window.
        window().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window()));
        window().LoadFile(ships(), QStringLiteral("#"));
        // Index 1 is the first parsed section; index 0 is the unparsed raw text.
        tabs()->setCurrentIndex(1);
        QVERIFY(list()->isVisible());
        window().ListView1_ColumnClick(0);
    }
    // Opens HullTable and lists "Ships" in file order.
    void listHullShips()
    {
        window().LoadFile(hulls(), QStringLiteral("#"));
        tabs()->setCurrentIndex(1);
        QVERIFY(list()->isVisible());
    }
    void typeFind(const QString &text)
    {
        auto *edit = Child<QLineEdit>(findBar(), "FindText");
        // Selecting first makes the typed text replace whatever an earlier test left in the field
        // instead of being appended to it.
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

private Q_SLOTS:
    // --- the shared window, in order: no file, open, browse -----------------------------

    void startsWithoutFile()
    {
        // Must run before any file is loaded into the shared window, which is why it is the first
        // slot.
        TBLMainForm &w = window();
        QCOMPARE(w.windowTitle(), QStringLiteral("Korvax Manager ROWLENS32"));
        QCOMPARE(w.CurrentFile(), QString());
        auto *text1 = Child<QPlainTextEdit>(&w, "Text1");
        QVERIFY(text1->isVisible());
        QVERIFY(!text1->isEnabled());
        QCOMPARE(text1->toPlainText().trimmed(),
                 QStringLiteral("No .TBL file opened. You can either open one via the \"File\" "
                                "menu, or by double-clicking one in ARKLENS32."));
        QVERIFY(!Child<QTableView>(&w, "ListView1")->isVisible());
        QVERIFY(!Child<RawTextView>(&w, "RichTextBox1")->isVisible());
        auto *tabStrip = Child<QTabBar>(&w, "TabStrip1");
        QVERIFY(!tabStrip->isEnabled());
        QCOMPARE(tabs(w), QStringList{QStringLiteral("<No file loaded>")});
        QCOMPARE(w.statusPanel(1), QStringLiteral("Ready"));
        // 4845, 4845 and 1440 twips at 96 DPI, two pixels between panels.
        QCOMPARE(Child<QLabel>(&w, "Panel1")->width(), 321);
        QCOMPARE(Child<QLabel>(&w, "Panel2")->x(), 323);
        QCOMPARE(Child<QLabel>(&w, "Panel3")->width(), 94);
        // No kit registered: no tutorial item, no second separator, F1 does nothing.
        QVERIFY(!Child<QAction>(&w, "MenuHelpTutorial")->isVisible());
        QVERIFY(!Child<QAction>(&w, "MenuHelpBlank1")->isVisible());
        // The recorder takes over file URLs so that opening a document can be seen without
        // launching anything; the handler is removed again right after the key press.
        UrlRecorder recorder;
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "open");
        QTest::keyClick(&w, Qt::Key_F1);
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QVERIFY(recorder.urls.isEmpty());
    }

    void menusAndToolbar()
    {
        TBLMainForm &w = window();
        // One expected menu entry: its object name, its caption with mnemonic, and its shortcut,
        // where {} stands for none.
        struct Item
        {
            const char *name, *text;
            QKeySequence shortcut;
        };
        const Item items[] = {
            {"MenuFileOpen", "&Open .TBL file", QKeySequence(Qt::CTRL | Qt::Key_O)},
            {"MenuFileExit", "E&xit", {}},
            {"MenuHelpTutorial", "ZORATH KIT Quick Start Tutorial", QKeySequence(Qt::Key_F1)},
            {"MenuHelpKMVC", "Check for new version", {}},
            {"MenuHelpAbout", "About", {}},
        };
        for (const Item &item : items) {
            auto *action = Child<QAction>(&w, item.name);
            QCOMPARE(action->text(), QLatin1String(item.text));
            QCOMPARE(action->shortcut(), item.shortcut);
        }
        QVERIFY(Child<QAction>(&w, "MenuBlank0")->isSeparator());
        QVERIFY(Child<QAction>(&w, "MenuHelpBlank1")->isSeparator());
        QCOMPARE(Child<QMenu>(&w, "MenuFile")->title(), QStringLiteral("&File"));
        QCOMPARE(Child<QMenu>(&w, "MenuHelp")->title(), QStringLiteral("&Help"));
        // Outside a comparison the toolbar shows its one button.
        QList<QAction *> buttons = Child<QToolBar>(&w, "Toolbar1")->actions();
        // Hidden actions are dropped before counting, so only the button visible outside a
        // comparison is left.
        buttons.removeIf([](const QAction *action) { return !action->isVisible(); });
        QCOMPARE(buttons.size(), 1);
        QCOMPARE(buttons.first()->text(), QStringLiteral("Open .TBL"));
        // The action's data is the key that Toolbar1_ButtonClick matches.
        QCOMPARE(buttons.first()->data().toString(), QStringLiteral("FileOpen"));
        QVERIFY(!buttons.first()->icon().isNull());
        QVERIFY(Child<QToolBar>(&w, "Toolbar2")->actions().isEmpty());
    }

    void openCommand()
    {
        TBLMainForm &w = window();
        QStringList asked;
        std::optional<QString> answer;
        // Records every folder the window offers the dialog; an empty optional answer means the
        // user cancelled.
        w.setOpenFileDialog([&](const QString &initialDir) {
            asked << initialDir;
            return answer;
        });

        // Cancelled on the first start: nothing is written, nothing loaded.
        w.MenuFileOpen_Click();
        // With no LastOpenDir stored yet, the dialog is offered an empty folder.
        QCOMPARE(asked, QStringList{QString()});
        QCOMPARE(IniValue(pfad_main, "rowlns32.ini", "Dirs", "LastOpenDir"), QString());
        QCOMPARE(w.statusPanel(1), QStringLiteral("Ready"));
        QCOMPARE(w.CurrentFile(), QString());

        // A typed name that does not exist: the folder is stored, nothing is loaded.
        answer = tables() + QStringLiteral("nosuch.tbl");
        w.MenuFileOpen_Click();
        // Even though nothing could be loaded, the folder of the chosen name is stored, so the
        // next dialog starts there.
        QCOMPARE(IniValue(pfad_main, "rowlns32.ini", "Dirs", "LastOpenDir"), tables());
        QCOMPARE(w.CurrentFile(), QString());
        QCOMPARE(w.statusPanel(1), QStringLiteral("Ready"));

        // A real file through Ctrl+O: tabs, raw text, caption; the dialog starts in the
        // stored folder.
        answer = ships();
        // The shortcut goes through the same path as the menu command, now starting in the folder
        // stored above.
        QTest::keyClick(&w, Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(asked.last(), tables());
        QCOMPARE(w.CurrentFile(), ships());
        // Three tabs: the raw text first, then one per section in the file.
        QCOMPARE(tabs(w), (QStringList{QStringLiteral("<Unparsed contents>"),
                                       QStringLiteral("Ships"), QStringLiteral("Guns & Lasers")}));
        QVERIFY(Child<QTabBar>(&w, "TabStrip1")->isEnabled());
        // "&" in a caption is shown as it is, not as a mnemonic.
        QCOMPARE(Child<QTabBar>(&w, "TabStrip1")->tabText(2), QStringLiteral("Guns && Lasers"));
        QCOMPARE(w.windowTitle(), QStringLiteral("Korvax Manager ROWLENS32 - [%1]").arg(ships()));
        auto *raw = Child<RawTextView>(&w, "RichTextBox1");
        QVERIFY(raw->isVisible());
        QVERIFY(!Child<QPlainTextEdit>(&w, "Text1")->isVisible());
        QCOMPARE(raw->rawText().lineCount(), 19);
        QCOMPARE(raw->rawText().line(1), QStringLiteral("#Ships"));
        QCOMPARE(w.statusPanel(1), QStringLiteral("Ready"));
        // No override cursor left behind means the busy cursor set during loading was restored.
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }

    void openDialogMatchesTablesInAnyCase()
    {
        TBLMainForm &w = window();
        // Same content under three names: two with other letter cases of the extension and one
        // .txt file that the filter must leave out.
        for (const char *name : {"Mixed.Tbl", "upper.TBL", "notes.txt"}) {
            QVERIFY(QFile::copy(ships(), tables() + QLatin1String(name)));
        }
        WriteIniValue(pfad_main, QStringLiteral("rowlns32.ini"), QStringLiteral("Dirs"),
                      QStringLiteral("LastOpenDir"), tables());
        QStringList listed, filters;
        QString directory;
        // Runs inside the real QFileDialog once it opens modally; the dialog's children are looked
        // up by the object names QFileDialog gives them.
        AnswerNextModal([&](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            QVERIFY(dialog != nullptr);
            // The filter box shows the two entries by their names, the first one chosen.
            auto *types = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
            QVERIFY(types != nullptr);
            for (int i = 0; i < types->count(); ++i) {
                filters << types->itemText(i);
            }
            QCOMPARE(types->currentIndex(), 0);
            directory = dialog->directory().absolutePath();
            auto *model = dialog->findChild<QFileSystemModel *>();
            QVERIFY(model != nullptr);
            const QModelIndex root = model->index(tables());
            // The model lists the folder on a thread of its own: on a busy machine that takes a
            // while.
            QTRY_COMPARE_WITH_TIMEOUT(model->rowCount(root), 3, 30000);
            for (int row = 0; row < model->rowCount(root); ++row) {
                listed << model->index(row, 0, root).data().toString();
            }
            // Typed into the name field, as selectFile() leaves a focused field alone.
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            QVERIFY(name != nullptr);
            name->setText(QStringLiteral("Mixed.Tbl"));
            // Accepting through invokeMethod closes the dialog as the OK button would, with the
            // typed name as the selection.
            QMetaObject::invokeMethod(dialog, "accept");
        });
        // An empty function makes the window show its real file dialog instead of a replacement.
        w.setOpenFileDialog({});
        w.MenuFileOpen_Click();
        // Sorted because the file system model's row order is not fixed.
        listed.sort();
        QCOMPARE(listed, (QStringList{QStringLiteral("Mixed.Tbl"), QStringLiteral("ships.tbl"),
                                      QStringLiteral("upper.TBL")}));
        QCOMPARE(filters, (QStringList{QStringLiteral("Zorath TBL files (*.TBL)"),
                                       QStringLiteral("All Files (*.*)")}));
        // The dialog's path has no trailing slash, while tables() ends with one.
        QCOMPARE(directory + u'/', tables());
        QCOMPARE(w.CurrentFile(), tables() + QStringLiteral("Mixed.Tbl"));
        // The copies are removed so later tests see only the files the fixture made.
        for (const char *name : {"Mixed.Tbl", "upper.TBL", "notes.txt"}) {
            QFile::remove(tables() + QLatin1String(name));
        }
    }

    void tabClickAndBrowse()
    {
        TBLMainForm &w = window();
        openShips(w);
        auto *tabStrip = Child<QTabBar>(&w, "TabStrip1");
        auto *list = Child<QTableView>(&w, "ListView1");
        QTest::mouseClick(tabStrip, Qt::LeftButton, {}, tabStrip->tabRect(1).center());
        QCOMPARE(tabStrip->currentIndex(), 1);
        QVERIFY(list->isVisible());
        QVERIFY(!Child<RawTextView>(&w, "RichTextBox1")->isVisible());
        // Before any sort the rows stand in file order.
        QCOMPARE(names(), (QStringList{QStringLiteral("Corvette"), QStringLiteral("Frigate"),
                                       QStringLiteral("Battleship")}));
        // 2000 twips at 15 a pixel is 133.3, truncated to 133.
        QCOMPARE(list->horizontalHeader()->sectionSize(0), 133); // 2000 twips
        QCOMPARE(w.listModel().columnCount(), 4);

        // Header clicks sort ascending by that column; a second click keeps the order.
        clickHeader(w, 1); // Speed, padded numbers: by size
        const QStringList bySpeed{QStringLiteral("Battleship"), QStringLiteral("Frigate"),
                                  QStringLiteral("Corvette")};
        // The second click checks that a header click does not toggle to descending order.
        QCOMPARE(names(), bySpeed);
        clickHeader(w, 1);
        QCOMPARE(names(), bySpeed);
        clickHeader(w, 0);
        QCOMPARE(names(), (QStringList{QStringLiteral("Battleship"), QStringLiteral("Corvette"),
                                       QStringLiteral("Frigate")}));

        // A row click names the record in panel 2.
        const QRect row = list->visualRect(w.listModel().index(1, 2));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
        QCOMPARE(w.statusPanel(2), QStringLiteral("Corvette"));

        // The raw tab reads the file again.
        QTest::mouseClick(tabStrip, Qt::LeftButton, {}, tabStrip->tabRect(0).center());
        QVERIFY(Child<RawTextView>(&w, "RichTextBox1")->isVisible());
        QVERIFY(!list->isVisible());
    }

    void failedTabLoadIsReported()
    {
        TBLMainForm &w = window();
        openShips(w);
        // With the file gone, switching to a section tab must read it again and fail.
        QVERIFY(QFile::remove(ships()));
        QString header, message;
        // Captures the error dialog's header and message text when it opens modally.
        AnswerNextModal([&](QWidget *dialog) {
            header = Child<QLabel>(dialog, "ErrorHeader")->text();
            message = Child<QPlainTextEdit>(dialog, "ErrorMessage")->toPlainText();
        });
        auto *tabStrip = Child<QTabBar>(&w, "TabStrip1");
        tabStrip->setCurrentIndex(2);
        QVERIFY(!header.isEmpty());
        QVERIFY2(message.contains(ships()), qPrintable(message));
        // After the error the status, cursor and window are back in their normal state.
        QCOMPARE(w.statusPanel(1), QStringLiteral("Ready"));
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        QVERIFY(w.isVisible());

        // The open command fails quietly on such a file.
        w.setOpenFileDialog([this](const QString &) { return ships(); });
        w.MenuFileOpen_Click();
        QCOMPARE(w.statusPanel(1), QStringLiteral("Ready"));
    }

    void toolbarOnlyOpensForItsKey()
    {
        TBLMainForm &w = window();
        int asked = 0;
        w.setOpenFileDialog([&](const QString &) {
            ++asked;
            return std::optional<QString>();
        });
        // Wrong case, a trailing space, another key and an empty key are each ignored; only the
        // exact key "FileOpen" opens the dialog.
        for (const char *key : {"fileopen", "FileOpen ", "Other", ""}) {
            w.Toolbar1_ButtonClick(QLatin1String(key));
        }
        QCOMPARE(asked, 0);
        // The toolbar's own button passes its key and so reaches the dialog once.
        Child<QToolBar>(&w, "Toolbar1")->actions().first()->trigger();
        QCOMPARE(asked, 1);
    }

    void layoutFollowsTheWindow()
    {
        TBLMainForm &w = window();
        auto *tabStrip = Child<QTabBar>(&w, "TabStrip1");
        auto *frame = Child<QFrame>(&w, "Frame1");
        auto *list = Child<QTableView>(&w, "ListView1");
        // Outer sizes include the frame the platform draws around the client area.
        const QSize frameExtra = w.frameGeometry().size() - w.size();
        w.resize(QSize(900, 700) - frameExtra);
        QTRY_COMPARE(w.frameGeometry().size(), QSize(900, 700));
        // The toolbar button: 1245 x 420 twips.
        // 1245 x 420 twips, wider when the caption needs it.
        auto *open = Child<QWidget>(&w, "Toolbar1FileOpenButton");
        QCOMPARE(open->height(), 28);
        // 1245 twips is 83 pixels and 420 twips is 28 pixels; the width may grow past 83 to fit
        // the caption's size hint.
        QVERIFY(open->width() >= 83 && open->width() >= open->sizeHint().width());
        // In twips at 15 a pixel: outer - 240, outer - 1540, then - 240 and - 600.
        QCOMPARE(tabStrip->width(), 900 - 16);
        QCOMPARE(tabStrip->height(), 700 - 103);
        QCOMPARE(frame->size(), QSize(900 - 32, 700 - 143));
        QCOMPARE(list->size(), QSize(900 - 32, 700 - 147));
        // The three content views share one rectangle, so switching tabs does not move the
        // content.
        QCOMPARE(Child<QPlainTextEdit>(&w, "Text1")->geometry(), list->geometry());
        QCOMPARE(Child<RawTextView>(&w, "RichTextBox1")->geometry(), list->geometry());

        // Too small for the heights: those steps are skipped, the widths still follow.
        w.resize(QSize(40, 60) - frameExtra);
        QTRY_COMPARE(w.frameGeometry().size(), QSize(40, 60));
        QCOMPARE(tabStrip->width(), 40 - 16);
        // The height keeps its 900 by 700 value, 597, because the height steps are skipped at 60
        // pixels tall.
        QCOMPARE(tabStrip->height(), 700 - 103);
        QCOMPARE(frame->width(), 40 - 32);
        // Minimising and restoring at this size must not open an error dialog, which the next
        // check confirms.
        w.showMinimized();
        w.showNormal();
        QVERIFY(QApplication::activeModalWidget() == nullptr);
        // Returns the shared window to a normal size for the tests that follow.
        w.resize(900, 700);
    }

    void helpCommandsCallTheToolsLibrary()
    {
        TBLMainForm &w = window();
        QString shown;
        // The About box is answered as soon as it opens and only its title is kept.
        AnswerNextModal([&](QWidget *box) { shown = box->windowTitle(); });
        Child<QAction>(&w, "MenuHelpAbout")->trigger();
        QCOMPARE(shown, QStringLiteral("About Korvax Manager"));

        // Points the window at a library file that does not exist, so both Help commands that use
        // it report an error instead.
        SetToolsLibraryName(QStringLiteral("km_tools_removed.dll"));
        for (const char *command : {"MenuHelpAbout", "MenuHelpKMVC"}) {
            QString header, message;
            AnswerNextModal([&](QWidget *dialog) {
                header = Child<QLabel>(dialog, "ErrorHeader")->text();
                message = Child<QPlainTextEdit>(dialog, "ErrorMessage")->toPlainText();
            });
            Child<QAction>(&w, command)->trigger();
            // The header is compared exactly, including its trailing space.
            QCOMPARE(header, QStringLiteral("File not found "));
            QCOMPARE(message,
                     QStringLiteral("File not found: km_tools.dll\n\nYou may need to reinstall."));
        }
    }

    void copiesSelectedRowsWithTitles()
    {
        TBLMainForm &w = window();
        listShips();
        QCOMPARE(list()->selectionMode(), QAbstractItemView::ExtendedSelection);
        // Battleship and Frigate, picked bottom-up: copied in display order.
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {},
                          list()->visualRect(w.listModel().index(2, 0)).center());
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          list()->visualRect(w.listModel().index(0, 0)).center());
        list()->setFocus();
        QTest::keyClick(list(), Qt::Key_C, Qt::ControlModifier);
        // The header row comes first, then the rows top to bottom, cells separated by tabs and
        // each line ended by a newline.
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("Name\tSpeed\tHull\tClass\n"
                                "Battleship\t6.25\t45000\tHeavy\n"
                                "Frigate\t9.00\t1200\tMedium\n"));
    }

    void enterShowsTheRecordsRawLine()
    {
        TBLMainForm &w = window();
        listShips();
        list()->setFocus();
        list()->setCurrentIndex(w.listModel().index(0, 0)); // Battleship
        QTest::keyClick(list(), Qt::Key_Return);
        QCOMPARE(tabs()->currentIndex(), 0);
        QVERIFY(raw()->isVisible());
        QCOMPARE(raw()->selectionFirst(), qsizetype(10));
        QCOMPARE(raw()->selectionLast(), qsizetype(10));
        QVERIFY(raw()->hasFocus());

        // Through a narrowed list: a double-click on the one row left.
        listShips();
        // Ctrl+F opens the find bar; typing "light" leaves only Corvette, whose raw line is 2.
        QTest::keyClick(&w, Qt::Key_F, Qt::ControlModifier);
        typeFind(QStringLiteral("light"));
        QTRY_COMPARE(names(), QStringList{QStringLiteral("Corvette")});
        // A double-click arrives after the click it starts with.
        const QPoint corvette = list()->visualRect(w.listModel().index(0, 0)).center();
        // The plain click comes first because a real double-click arrives after the click it
        // starts with.
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, corvette);
        QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, corvette);
        QCOMPARE(raw()->selectionFirst(), qsizetype(2));
        // Esc in the pane closes the bar too.
        QTest::keyClick(raw(), Qt::Key_Escape);
        QVERIFY(!findBar()->isVisible());
    }

    void droppedFileOpensAsTheOpenCommandDoes()
    {
        TBLMainForm &w = window();
        // A folder different from the dropped file's, to show that a drop does not change
        // LastOpenDir.
        SetSetting("Dirs", "LastOpenDir", QStringLiteral("C:\\elsewhere\\"));
        const QString cargo = writeTable(QStringLiteral("cargo.tbl"));
        // Sends a drag-enter and, only if the window accepts it, the drop; returns whether the
        // drag was accepted.
        auto drop = [&w](const QString &path) {
            QMimeData data;
            data.setUrls({QUrl::fromLocalFile(path)});
            QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, {});
            QCoreApplication::sendEvent(&w, &enter);
            if (!enter.isAccepted()) {
                return false;
            }
            QDropEvent dropped(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, {});
            QCoreApplication::sendEvent(&w, &dropped);
            return true;
        };
        QVERIFY(drop(cargo));
        QCOMPARE(w.CurrentFile(), cargo);
        QCOMPARE(tabs()->count(), 3);
        QVERIFY(raw()->isVisible());
        QCOMPARE(w.statusPanel(1), QStringLiteral("Ready"));
        QCOMPARE(Setting("Dirs", "LastOpenDir"), QStringLiteral("C:\\elsewhere\\"));
        // A file that is not there loads nothing.
        QVERIFY(drop(tables() + QStringLiteral("gone.tbl")));
        QCOMPARE(w.CurrentFile(), cargo);
        QCOMPARE(w.statusPanel(1), QStringLiteral("Ready"));
        // Something that is no file is refused.
        QMimeData text;
        text.setText(QStringLiteral("hello"));
        QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &text, Qt::LeftButton, {});
        QCoreApplication::sendEvent(&w, &enter);
        QVERIFY(!enter.isAccepted());
    }

    void recentFilesInTheFileMenu()
    {
        TBLMainForm &w = window();
        auto *file = Child<QMenu>(&w, "MenuFile");
        QStringList paths;
        // Loads t1 to t6 in turn, more than the list keeps.
        for (int i = 1; i <= 6; ++i) {
            paths << writeTable(QStringLiteral("t%1.tbl").arg(i));
            w.LoadFile(paths.last(), QStringLiteral("#"));
        }
        // Reopening an entry moves it to the front; five are kept, newest first.
        w.LoadFile(paths[2], QStringLiteral("#"));
        const QStringList expected{paths[2], paths[5], paths[4], paths[3], paths[1]};
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(Setting("Recent", qPrintable(QStringLiteral("File%1").arg(i + 1))),
                     expected[i]);
        }

        // A missing file keeps its entry, shown as missing and disabled, and is back when
        // the file is.
        QVERIFY(QFile::rename(paths[5], paths[5] + QStringLiteral(".away")));
        // Lists the visible recent items by caption, with "|off" appended for a disabled one so
        // enabled state is checked in the same comparison.
        const auto shownItems = [file] {
            QStringList shown;
            for (QAction *action : file->actions()) {
                if (action->objectName().startsWith(QLatin1String("MenuFileRecent")) &&
                    !action->isSeparator() && action->isVisible()) {
                    shown << action->text() +
                                 (action->isEnabled() ? QString() : QStringLiteral("|off"));
                }
            }
            return shown;
        };
        // Emitting aboutToShow makes the menu refresh its items as it would before opening.
        Q_EMIT file->aboutToShow();
        QCOMPARE(shownItems(),
                 (QStringList{QStringLiteral("&1 ") + paths[2],
                              QStringLiteral("&2 ") + paths[5] + QStringLiteral(" (missing)|off"),
                              QStringLiteral("&3 ") + paths[4], QStringLiteral("&4 ") + paths[3],
                              QStringLiteral("&5 ") + paths[1]}));
        // The stored list is left unchanged while the file is missing.
        QCOMPARE(Setting("Recent", "File2"), paths[5]);
        QCOMPARE(Setting("Recent", "File5"), paths[1]);
        QVERIFY(QFile::rename(paths[5] + QStringLiteral(".away"), paths[5]));
        Q_EMIT file->aboutToShow();
        QCOMPARE(shownItems().at(1), QStringLiteral("&2 ") + paths[5]);

        // The items stand between Open and the separator above Exit; choosing one opens it.
        QStringList order;
        for (QAction *action : file->actions()) {
            if (action->isVisible()) {
                order << action->objectName();
            }
        }
        QCOMPARE(order.first(), QStringLiteral("MenuFileOpen"));
        QCOMPARE(order.mid(order.size() - 2),
                 (QStringList{QStringLiteral("MenuBlank0"), QStringLiteral("MenuFileExit")}));
        QVERIFY(order.indexOf(QStringLiteral("MenuFileRecent1")) <
                order.indexOf(QStringLiteral("MenuBlank0")));
        QVERIFY(order.contains(QStringLiteral("MenuFileOptions")));
        // Recent4 is the fourth entry, paths[3], which is t4.
        Child<QAction>(&w, "MenuFileRecent4")->trigger();
        QCOMPARE(w.CurrentFile(), paths[3]);
        QCOMPARE(w.statusPanel(1), QStringLiteral("Ready"));
    }

    void optionsStoreTheAssociationChoice()
    {
        TBLMainForm &w = window();
        int associations = 0;
        int removals = 0;
        // Counts calls to the association and removal functions in place of touching the system's
        // file types.
        w.setFileTypeAssociation([&associations] { ++associations; }, [&removals] { ++removals; });
        // Shows the stored choice; OK stores the new one, associates when checked and takes
        // the association away when it was on and is now off.
        const struct
        {
            const char *stored;
            bool shown;
            bool choose;
            bool ok;
            const char *written;
            int associations;
            int removals;
        } cases[] = {
            {"0", false, true, true, "1", 1, 0},  {"1", true, false, true, "0", 0, 1},
            {"1", true, false, false, "1", 0, 0}, {"0", false, false, true, "0", 0, 0},
            {"", false, true, false, "", 0, 0},   {"yes", false, false, true, "0", 0, 0},
        };
        for (const auto &c : cases) {
            SetSetting("Startup", "AssociateFileTypes", QLatin1String(c.stored));
            associations = 0;
            removals = 0;
            // Starts opposite to the expected value so that a dialog that never opens fails the
            // comparison.
            bool shown = !c.shown;
            AnswerNextModal([&](QWidget *dialog) {
                auto *box = Child<QCheckBox>(dialog, "AssociateFileTypes");
                QCOMPARE(box->text(), QStringLiteral("Use Korvax Manager ROWLENS32 as the "
                                                     "default application for *.TBL files"));
                shown = box->isChecked();
                box->setChecked(c.choose);
                auto *buttons = Child<QDialogButtonBox>(dialog, "OptionsButtons");
                buttons->button(c.ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
            });
            Child<QAction>(&w, "MenuFileOptions")->trigger();
            QCOMPARE(shown, c.shown);
            QCOMPARE(Setting("Startup", "AssociateFileTypes"), QLatin1String(c.written));
            QCOMPARE(associations, c.associations);
            QCOMPARE(removals, c.removals);
        }
        // Empty functions here, so later windows do not call this test's counters.
        w.setFileTypeAssociation({}, {});
    }

    void columnWidthsKeptPerSectionAndFitByDoubleClick()
    {
        listShips();
        QHeaderView *header = list()->horizontalHeader();
        const int defaultWidth = header->sectionSize(1);
        header->resizeSection(1, defaultWidth + 50);
        // Section 2 has its own width, the default, while section 1 keeps the widened one.
        tabs()->setCurrentIndex(2);
        QCOMPARE(header->sectionSize(1), defaultWidth);
        tabs()->setCurrentIndex(1);
        QCOMPARE(header->sectionSize(1), defaultWidth + 50);
        // Sorting keeps them as well; opening the file again forgets them.
        window().ListView1_ColumnClick(2);
        QCOMPARE(header->sectionSize(1), defaultWidth + 50);
        // Loading the file again starts every section with default widths.
        listShips();
        QCOMPARE(header->sectionSize(1), defaultWidth);

        // A double-click on the divider right of a column fits it to its texts: from too
        // narrow and from too wide it comes to the same width.
        const auto fit = [&](int from) {
            header->resizeSection(0, from);
            // The divider sits at the right edge of section 0, its position plus its size.
            QTest::mouseDClick(header->viewport(), Qt::LeftButton, {},
                               QPoint(header->sectionViewportPosition(0) + header->sectionSize(0),
                                      header->height() / 2));
            return header->sectionSize(0);
        };
        const int fitted = fit(12);
        QVERIFY(fitted >=
                QFontMetrics(list()->font()).horizontalAdvance(QStringLiteral("Battleship")));
        // Fitting from 12 and from 400 pixels must give the same width, and it is kept when the
        // section is left and shown again.
        QCOMPARE(fit(400), fitted);
        tabs()->setCurrentIndex(2);
        tabs()->setCurrentIndex(1);
        QCOMPARE(header->sectionSize(0), fitted);
    }

    void fileCommandsNeedAFile()
    {
        const char *commands[] = {"MenuEditFind",    "MenuEditFindNext", "MenuEditCopy",
                                  "MenuEditShowRaw", "MenuViewNextTab",  "MenuViewPreviousTab"};
        // A fresh window with no file, not the shared one, which already has a file loaded.
        TBLMainForm fresh;
        for (const char *name : commands) {
            QVERIFY2(!Child<QAction>(&fresh, name)->isEnabled(), name);
        }
        fresh.LoadFile(ships(), QStringLiteral("#"));
        for (const char *name : commands) {
            QVERIFY2(Child<QAction>(&fresh, name)->isEnabled(), name);
        }
    }

    void keyboardSwitchesSectionsAndEveryMenuHasAMnemonic()
    {
        TBLMainForm &w = window();
        // Shortcuts reach the active window only (the dialogs before took that away).
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.LoadFile(ships(), QStringLiteral("#"));
        QCOMPARE(tabs()->currentIndex(), 0);
        // Ctrl+PageDown and Ctrl+Tab move to the next section; from the last one they wrap to the
        // raw tab at 0, and Ctrl+PageUp from 0 wraps to 2.
        QTest::keyClick(&w, Qt::Key_PageDown, Qt::ControlModifier);
        QCOMPARE(tabs()->currentIndex(), 1);
        QVERIFY(list()->isVisible());
        // totalRowCount counts all three ships of the section.
        QCOMPARE(w.listModel().totalRowCount(), 3);
        QTest::keyClick(&w, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(tabs()->currentIndex(), 2);
        QTest::keyClick(&w, Qt::Key_PageDown, Qt::ControlModifier);
        QCOMPARE(tabs()->currentIndex(), 0);
        QVERIFY(raw()->isVisible());
        QTest::keyClick(&w, Qt::Key_PageUp, Qt::ControlModifier);
        QCOMPARE(tabs()->currentIndex(), 2);

        // Tab goes from the find field on to the list, Shift+Tab back to the tabs.
        w.ShowFindBar();
        auto *edit = Child<QLineEdit>(findBar(), "FindText");
        QVERIFY(edit->hasFocus());
        QTest::keyClick(edit, Qt::Key_Tab);
        QVERIFY(list()->hasFocus());
        QTest::keyClick(list(), Qt::Key_Tab);
        QVERIFY(!list()->hasFocus());
        w.ShowFindBar();
        QTest::keyClick(edit, Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(tabs()->hasFocus());
        w.CloseFindBar();

        // Every top menu title must have a mnemonic; separators and Help items are not checked.
        for (QAction *top : w.menuBar()->actions()) {
            QVERIFY2(top->text().contains(u'&'), qPrintable(top->text()));
            for (QAction *item : top->menu()->actions()) {
                if (!item->isSeparator() &&
                    !item->objectName().startsWith(QLatin1String("MenuHelp"))) {
                    QVERIFY2(item->text().contains(u'&'), qPrintable(item->objectName()));
                }
            }
        }
        for (const char *name : {"TabStrip1", "ListView1", "RichTextBox1", "FindText"}) {
            QVERIFY2(!Child<QWidget>(&w, name)->accessibleName().isEmpty(), name);
        }
        // The panels are named by their texts; what they are for is their description.
        for (const char *name : {"Panel1", "Panel2"}) {
            QVERIFY2(!Child<QWidget>(&w, name)->accessibleDescription().isEmpty(), name);
        }
    }

    void statusPanelsAreNamedByTheirText()
    {
        // Lists the Ships section of HullTable in file order, without sorting.
        listHullShips();
        QCOMPARE(Name(panel(1)), QStringLiteral("Ready"));
        QCOMPARE(QAccessible::queryAccessibleInterface(panel(2))->text(QAccessible::Description),
                 QStringLiteral("Selected record"));
        // Making row 1 current renames panel 2 to that row's first cell.
        list()->setCurrentIndex(window().listModel().index(1, 0));
        QCOMPARE(Name(panel(2)), window().listModel().cellText(1, 0));

        // Table cells read their values, not the blanks that align them.
        QAccessibleInterface *table = QAccessible::queryAccessibleInterface(list());
        // Column 1 holds the hull value; its accessible name must carry no leading or trailing
        // blanks.
        const QString hull = table->tableInterface()->cellAt(0, 1)->text(QAccessible::Name);
        QCOMPARE(hull, hull.trimmed());
        QVERIFY(!hull.isEmpty());

        // The find result too.
        QTest::keyClick(&window(), Qt::Key_F, Qt::ControlModifier);
        auto *result = Child<QLabel>(&window(), "FindStatus");
        QTest::keyClicks(Child<QLineEdit>(&window(), "FindText"), QStringLiteral("gat"));
        // "gat" matches one of the three records; QTRY waits for the count to update.
        QTRY_COMPARE(Name(result), QStringLiteral("1 of 3 records"));
        window().CloseFindBar();
    }

    // --- fresh windows: start-up settings and closing -----------------------------------

    void tutorialShownWhenTheKitIsInstalled()
    {
        // Makes the kit folder and an empty tutorial file on the temporary drive, then registers
        // folder and file in vexa.ini so a new window finds the kit.
        QVERIFY(QDir(drive().drive()).mkpath(QStringLiteral("KORVAX/ZRKIT")));
        QFile tutorial(drive().onDrive(QStringLiteral("KORVAX/ZRKIT/quickstart.pdf")));
        QVERIFY(tutorial.open(QIODevice::WriteOnly));
        tutorial.close();
        const QString ini = QStringLiteral("vexa.ini");
        WriteIniValue(pfad_vexa, ini, QStringLiteral("Moduls_Dirs"), QStringLiteral("ZRKIT"),
                      QStringLiteral("C:\\KORVAX\\ZRKIT"));
        WriteIniValue(pfad_vexa, ini, QStringLiteral("Moduls_EXEs"), QStringLiteral("ZRKIT"),
                      QStringLiteral("quickstart.pdf"));

        TBLMainForm w;
        QVERIFY(Child<QAction>(&w, "MenuHelpTutorial")->isVisible());
        QVERIFY(Child<QAction>(&w, "MenuHelpBlank1")->isVisible());
        UrlRecorder recorder;
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "open");
        Child<QAction>(&w, "MenuHelpTutorial")->trigger();
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QCOMPARE(recorder.urls.size(), 1);
        QVERIFY(
            recorder.urls.first().toLocalFile().endsWith(QStringLiteral("/ZRKIT/quickstart.pdf")));
        // Clears the registered file so windows created later see no kit.
        WriteIniValue(pfad_vexa, ini, QStringLiteral("Moduls_EXEs"), QStringLiteral("ZRKIT"),
                      QString());
    }

    void positionSavedOnCloseAndRestored()
    {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        {
            TBLMainForm w;
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            w.move(60, 45);
            // The client size is reduced by the frame so the outer frame is 600 by 450.
            w.resize(QSize(600, 450) - (w.frameGeometry().size() - w.size()));
            QTRY_COMPARE(w.frameGeometry(), QRect(60, 45, 600, 450));
            Child<QAction>(&w, "MenuFileExit")->trigger();
            QVERIFY(!w.isVisible());
        }
        // Stored in twips at 15 a pixel after a state field 0: 60, 45, 600 and 450 become 900,
        // 675, 9000 and 6750.
        QCOMPARE(IniValue(pfad_vexa, "vexa.ini", "Positions", "ROWLENS32"),
                 QStringLiteral("0,900,675,9000,6750"));
        {
            TBLMainForm w;
            // A new window takes the stored rectangle in its constructor, before it is shown.
            QCOMPARE(w.frameGeometry(), QRect(60, 45, 600, 450));
            QCOMPARE(w.windowState(), Qt::WindowNoState);
        }

        // Maximised or minimised: the record keeps the normal rectangle and the state, and
        // the window comes back in that state over the same normal rectangle.
        const std::pair<Qt::WindowState, int> states[] = {{Qt::WindowMaximized, 2},
                                                          {Qt::WindowMinimized, 1}};
        for (const auto &[state, number] : states) {
            // Each round starts from the same normal record, so only the state field differs.
            WriteIniValue(pfad_vexa, QStringLiteral("vexa.ini"), QStringLiteral("Positions"),
                          QStringLiteral("ROWLENS32"), QStringLiteral("0,900,675,9000,6750"));
            {
                TBLMainForm w;
                w.show();
                QVERIFY(QTest::qWaitForWindowExposed(&w));
                w.setWindowState(state);
                QTRY_COMPARE(w.windowState(), state);
                w.close();
            }
            QCOMPARE(IniValue(pfad_vexa, "vexa.ini", "Positions", "ROWLENS32"),
                     QStringLiteral("%1,900,675,9000,6750").arg(number));
            TBLMainForm w;
            QVERIFY(w.windowState() & state);
            w.show();
            // Shown by the platform, with the events of the show handled.
            QTRY_VERIFY(w.windowHandle() != nullptr && w.windowHandle()->isVisible());
            QCoreApplication::processEvents();
            QVERIFY(w.windowState() & state);
            // Leaving the state must bring back the normal rectangle from the record.
            w.setWindowState(Qt::WindowNoState);
            QTRY_COMPARE(w.frameGeometry(), QRect(60, 45, 600, 450));
        }

        // A record from a larger display: placed at 0 and cut to the screen.
        const int screenTwipsWidth = screen.width() * 15;
        WriteIniValue(
            pfad_vexa, QStringLiteral("vexa.ini"), QStringLiteral("Positions"),
            QStringLiteral("ROWLENS32"),
            QStringLiteral("0,%1,0,%2,3000").arg(screenTwipsWidth + 15).arg(screenTwipsWidth * 2));
        {
            TBLMainForm w;
            QCOMPARE(w.frameGeometry().x(), 0);
            QCOMPARE(w.frameGeometry().width(), screen.width());
        }
        // Leaves a record that is no position at all for whatever reads it next.
        WriteIniValue(pfad_vexa, QStringLiteral("vexa.ini"), QStringLiteral("Positions"),
                      QStringLiteral("ROWLENS32"), QStringLiteral("n/a"));
    }
};

// The class sits in this .cpp file, so the moc output for its Q_OBJECT is included here.
ROWLENS_QTEST_MAIN(MainFormCommandsTest)
#include "tblmainform_test.moc"
