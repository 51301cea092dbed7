/*
 * Keeps a block of recent-file items in a menu: a separator and numbered actions inserted before a
 * given action. refresh reloads the stored list each time the menu is about to show, then fills,
 * hides, enables or disables the items; note adds a path to the stored list. Choosing an item
 * emits chosen with its path. While Vexa32::pfad_main is empty, no list is stored or shown.
 */
#include "viewer/recentfilesmenu.h"

#include "vexa32/globals.h"
#include "vexa32/paths.h"
#include "engine/recentfiles.h"

#include <QAction>
#include <QMenu>

// The build stops unless the engine keeps five files, matching one numbered item per kept file.
static_assert(Engine::MaxRecentFiles == 5, "one menu item per kept file");

// Parented to the menu, so it is destroyed with it.
RecentFilesMenu::RecentFilesMenu(QMenu *menu, QAction *before) : QObject(menu)
{
    m_separator = menu->insertSeparator(before);
    m_separator->setObjectName(QStringLiteral("MenuFileRecentBlank"));
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        auto *item = new QAction(menu);
        item->setObjectName(QStringLiteral("MenuFileRecent%1").arg(i + 1));
        menu->insertAction(before, item);
        connect(item, &QAction::triggered, this, [this, i] { choose(static_cast<int>(i)); });
        m_items[i] = item;
    }
    connect(menu, &QMenu::aboutToShow, this, [this] { refresh(); });
    refresh();
}

void RecentFilesMenu::note(const QString &path)
{
    if (Vexa32::pfad_main.isEmpty()) {
        return;
    }
    Engine::StoreRecentFiles(Engine::AddedRecentFile(Engine::LoadRecentFiles(), path));
    refresh();
}

void RecentFilesMenu::refresh()
{
    // A file that is gone now (an unplugged drive, a folder renamed for a while) may come
    // back: its entry stays, shown as missing and not to be chosen.
    const QStringList paths =
        Vexa32::pfad_main.isEmpty() ? QStringList() : Engine::LoadRecentFiles();
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        QAction *item = m_items[i];
        const bool used = qsizetype(i) < paths.size();
        item->setVisible(used);
        QString path = used ? paths[qsizetype(i)] : QString();
        const bool exists = used && Vexa32::FileExists(path);
        // The data is set before the path's ampersands are doubled, so choose emits the real path;
        // "&1" makes the number the mnemonic, and "A&B.txt" in first place reads "&1 A&&B.txt".
        item->setData(path);
        item->setEnabled(!used || exists);
        QString text =
            QStringLiteral("&%1 %2").arg(i + 1).arg(path.replace(u'&', QLatin1String("&&")));
        if (used && !exists) {
            text += MissingSuffix;
        }
        item->setText(text);
    }
    // The separator shows only when there is at least one entry.
    m_separator->setVisible(!paths.isEmpty());
}

void RecentFilesMenu::choose(int index)
{
    if (index < 0 || index >= int(m_items.size())) {
        return;
    }
    const QString path = m_items[static_cast<std::size_t>(index)]->data().toString();
    // An empty path marks an unused slot, so nothing is emitted.
    if (!path.isEmpty()) {
        Q_EMIT chosen(path);
    }
}
