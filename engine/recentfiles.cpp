/*
 * Reads, stores and edits the recent-file list kept in the numbered RecentFile settings entries.
 * The list functions are pure, and only Load and Store touch the settings.
 */
#include "engine/recentfiles.h"

namespace Engine {

QStringList LoadRecentFiles()
{
    QStringList paths;
    for (int i = 0; i < MaxRecentFiles; ++i) {
        const QString path = Vexa32::Settings::RecentFile(i).read();
        // Empty keys and repeated paths are dropped, so the list has neither gaps nor duplicates.
        if (!path.isEmpty() && !paths.contains(path))
            paths.append(path);
    }
    return paths;
}

void StoreRecentFiles(const QStringList &paths)
{
    for (int i = 0; i < MaxRecentFiles; ++i)
        Vexa32::Settings::RecentFile(i).write(i < paths.size() ? paths[i] : QString());
}

QStringList AddedRecentFile(QStringList paths, const QString &path)
{
    // Removing before prepending moves an existing path to the front, e.g. [a, b, c] with b gives
    // [b, a, c]; a full list loses its oldest path at the back.
    paths.removeAll(path);
    paths.prepend(path);
    while (paths.size() > MaxRecentFiles)
        paths.removeLast();
    return paths;
}

QStringList ExistingRecentFiles(const QStringList &paths,
                                const std::function<bool(const QString &)> &exists)
{
    QStringList kept;
    for (const QString &path : paths) {
        if (exists(path))
            kept.append(path);
    }
    return kept;
}

} // namespace Engine
