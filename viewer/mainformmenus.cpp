/*
 * Builds the window's menu bar: File, Edit, View and Help, in that order, each item with an object
 * name equal to its field in MainFormControls, an ampersand mnemonic in its caption and, for most
 * items, a shortcut. BuildMainFormMenus fills the menu fields of the struct. AddListCommands then
 * hands ui.MenuView and ui.ListView1 to a SortCommand, so it belongs after both the menus and the
 * widgets are built. EnableFileCommands reads the filled fields, so it also needs
 * BuildMainFormMenus to have run first.
 */
#include "viewer/mainformmenus.h"

#include "viewer/announcer.h"
#include "viewer/arrange/sortcommand.h"
#include "viewer/mainformcontrols.h"
#include "viewer/recentfilesmenu.h"
#include "viewer/widgets/menuhiddenitems.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {

// Adds a top-level menu whose screen-reader name is its caption without mnemonics, and announces
// that name each time the menu opens.
QMenu *AddMenu(QMenuBar &bar, const char *caption, const char *name)
{
    QMenu *menu = bar.addMenu(QLatin1String(caption));
    menu->setObjectName(QLatin1String(name));
    // remove drops every ampersand, so "&File" is spoken as "File".
    const QString spoken = QString::fromLatin1(caption).remove(u'&');
    menu->setAccessibleName(spoken);
    // Screen readers go straight to the first item of a menu that opens and do not name
    // the menu; it is announced as it opens ("Help menu").
    QObject::connect(menu, &QMenu::aboutToShow, menu, [window = bar.window(), spoken] {
        Announce(window, spoken + QStringLiteral(" menu"));
    });
    return menu;
}

// With the default, empty shortcut the item gets none, rather than being set to an empty sequence.
QAction *AddItem(QMenu *menu, const char *caption, const char *name,
                 QKeySequence shortcut = QKeySequence())
{
    QAction *item = menu->addAction(QLatin1String(caption));
    item->setObjectName(QLatin1String(name));
    if (!shortcut.isEmpty()) {
        item->setShortcut(shortcut);
    }
    return item;
}

// Separators get object names as well, so code that looks items up by name finds them; MenuBlank0
// is the one RecentFilesMenu is given.
QAction *AddSeparator(QMenu *menu, const char *name)
{
    QAction *separator = menu->addSeparator();
    separator->setObjectName(QLatin1String(name));
    return separator;
}

} // namespace

// Items appear in the order they are added here, so moving a line moves the item in its menu.
void BuildMainFormMenus(QMenuBar &bar, MainFormControls &ui)
{
    bar.setObjectName(QStringLiteral("MenuBar"));

    ui.MenuFile = AddMenu(bar, "&File", "MenuFile");
    ui.MenuFileOpen =
        AddItem(ui.MenuFile, "&Open .TBL file", "MenuFileOpen", QKeySequence(Qt::CTRL | Qt::Key_O));
    ui.MenuFileCompare = AddItem(ui.MenuFile, "Compare &with...", "MenuFileCompare");
    ui.MenuFileLeaveCompare = AddItem(ui.MenuFile, "&Leave comparison", "MenuFileLeaveCompare");
    // Hidden from the start, so the File menu shows Compare but not Leave comparison while nothing
    // is compared.
    ui.MenuFileLeaveCompare->setVisible(false);
    ui.MenuFileExport = AddItem(ui.MenuFile, "&Export section...", "MenuFileExport");
    ui.MenuFileOptions = AddItem(ui.MenuFile, "O&ptions...", "MenuFileOptions");
    ui.MenuBlank0 = AddSeparator(ui.MenuFile, "MenuBlank0");
    ui.MenuFileExit = AddItem(ui.MenuFile, "E&xit", "MenuFileExit");
    // Made after Exit, with the File menu and the separator before Exit; per MainFormControls its
    // items stand between Options and that separator.
    ui.recentFiles = new RecentFilesMenu(ui.MenuFile, ui.MenuBlank0);

    ui.MenuEdit = AddMenu(bar, "&Edit", "MenuEdit");
    ui.MenuEditFind =
        AddItem(ui.MenuEdit, "&Find...", "MenuEditFind", QKeySequence(Qt::CTRL | Qt::Key_F));
    ui.MenuEditFindNext =
        AddItem(ui.MenuEdit, "Find &next", "MenuEditFindNext", QKeySequence(Qt::Key_F3));
    ui.MenuEditCopy =
        AddItem(ui.MenuEdit, "&Copy", "MenuEditCopy", QKeySequence(Qt::CTRL | Qt::Key_C));
    ui.MenuEditShowRaw = AddItem(ui.MenuEdit, "Show record in &raw text", "MenuEditShowRaw");
    // The menu shows the list's Enter key; as a shortcut it stays inside the menu (which
    // keeps Enter for itself), so Enter elsewhere is not taken from the find bar.
    ui.MenuEditShowRaw->setShortcuts({QKeySequence(Qt::Key_Enter), QKeySequence(Qt::Key_Return)});
    ui.MenuEditShowRaw->setShortcutContext(Qt::WidgetShortcut);

    ui.MenuView = AddMenu(bar, "&View", "MenuView");
    ui.MenuViewNextTab = AddItem(ui.MenuView, "&Next section", "MenuViewNextTab");
    // Two shortcuts for Next section and three for Previous section, so both PageDown/PageUp and
    // Tab/Shift+Tab styles work; Backtab is what Shift+Tab arrives as.
    ui.MenuViewNextTab->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_PageDown), QKeySequence(Qt::CTRL | Qt::Key_Tab)});
    ui.MenuViewPreviousTab = AddItem(ui.MenuView, "&Previous section", "MenuViewPreviousTab");
    ui.MenuViewPreviousTab->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_PageUp),
                                          QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
                                          QKeySequence(Qt::CTRL | Qt::Key_Backtab)});
    AddSeparator(ui.MenuView, "MenuViewBlank1");
    ui.MenuViewReload = AddItem(ui.MenuView, "&Reload", "MenuViewReload", QKeySequence(Qt::Key_F5));
    ui.MenuViewProblems = AddItem(ui.MenuView, "Pro&blems", "MenuViewProblems");
    ui.MenuViewProblems->setCheckable(true);
    ui.MenuViewOnlyDifferences =
        AddItem(ui.MenuView, "Show only &differences", "MenuViewOnlyDifferences",
                QKeySequence(Qt::CTRL | Qt::Key_D));
    ui.MenuViewOnlyDifferences->setCheckable(true);
    // Starts disabled; nothing in this file enables it.
    ui.MenuViewOnlyDifferences->setEnabled(false);
    ui.MenuViewStatistics = AddItem(ui.MenuView, "Column &statistics", "MenuViewStatistics",
                                    QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I));
    ui.MenuViewFrequencies = AddItem(ui.MenuView, "&Value frequencies", "MenuViewFrequencies",
                                     QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V));
    ui.MenuViewRecord = AddItem(ui.MenuView, "Record vie&w", "MenuViewRecord",
                                QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R));
    // The three pane toggles are checkable, so their check mark can show whether the pane is open.
    for (QAction *item : {ui.MenuViewStatistics, ui.MenuViewFrequencies, ui.MenuViewRecord})
        item->setCheckable(true);

    ui.MenuHelp = AddMenu(bar, "&Help", "MenuHelp");
    ui.MenuHelpTutorial = AddItem(ui.MenuHelp, "ZORATH KIT Quick Start Tutorial",
                                  "MenuHelpTutorial", QKeySequence(Qt::Key_F1));
    ui.MenuHelpBlank1 = AddSeparator(ui.MenuHelp, "MenuHelpBlank1");
    ui.MenuHelpKMVC = AddItem(ui.MenuHelp, "Check for new version", "MenuHelpKMVC");
    ui.MenuHelpAbout = AddItem(ui.MenuHelp, "About", "MenuHelpAbout");
}

// Runs KeepHiddenItemsOut on every menu found under the bar; findChildren searches recursively, so
// nested menus are included as well as the four top-level ones.
void AddListCommands(QMenuBar &bar, MainFormControls &ui)
{
    new SortCommand(ui.MenuView, ui.ListView1);
    for (QMenu *menu : bar.findChildren<QMenu *>()) {
        KeepHiddenItemsOut(menu);
    }
}

// Enables or disables the seven commands that need a loaded file; Open, Compare, Export, Options,
// Exit, the pane toggles and the Help items are left as they are.
void EnableFileCommands(const MainFormControls &ui, bool fileLoaded)
{
    for (QAction *item : {ui.MenuEditFind, ui.MenuEditFindNext, ui.MenuEditCopy, ui.MenuEditShowRaw,
                          ui.MenuViewNextTab, ui.MenuViewPreviousTab, ui.MenuViewReload}) {
        item->setEnabled(fileLoaded);
    }
}
