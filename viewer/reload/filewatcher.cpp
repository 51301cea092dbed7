/*
 * Gathers file-system signals for one path into settled checks. Each fileChanged or
 * directoryChanged signal restarts a short wait on the WatchClock, bounded by MaxDelayMs from the
 * burst's first signal. When the clock wakes, settle() re-adds the watches and compares the file's
 * size and times with the last stamp. It then emits changed(), or disappeared() once per absence,
 * and while the file is missing it reschedules itself every PollMs. watch() resets all this state
 * for a new path.
 */
#include "viewer/reload/filewatcher.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <algorithm>

WatchClock::WatchClock(QObject *parent) : QObject(parent)
{
    m_clock.start();
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &WatchClock::wake);
}

qint64 WatchClock::nowMs() const
{
    return m_clock.elapsed();
}

void WatchClock::wakeIn(int ms)
{
    m_timer.start(ms);
}

void WatchClock::cancel()
{
    m_timer.stop();
}

FileWatcher::FileWatcher(QObject *parent, WatchClock *clock)
    : QObject(parent), m_clock(clock != nullptr ? clock : new WatchClock)
{
    m_clock->setParent(this);
    m_watcher = new QFileSystemWatcher(this);
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, [this] { noteSignal(true); });
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] { noteSignal(false); });
    connect(m_clock, &WatchClock::wake, this, [this] { settle(); });
}

FileWatcher::Stamp FileWatcher::StampOf(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists()) {
        // A missing file gives the default stamp with size -1, which no existing file's stamp
        // equals.
        return {};
    }
    return {info.size(), info.fileTime(QFileDevice::FileModificationTime),
            info.fileTime(QFileDevice::FileMetadataChangeTime)};
}

void FileWatcher::watch(const QString &path)
{
    // Every old watch is removed before the new path is set, so the previous file and folder stop
    // signalling.
    if (!m_watcher->files().isEmpty()) {
        m_watcher->removePaths(m_watcher->files());
    }
    if (!m_watcher->directories().isEmpty()) {
        m_watcher->removePaths(m_watcher->directories());
    }
    // A wake-up pending for the old path is dropped, and the burst, the file-signal flag and the
    // missing state start afresh.
    m_clock->cancel();
    m_burstStart = -1;
    m_fileSignalled = false;
    m_missing = false;
    m_path = path;
    m_folder = path.isEmpty() ? QString() : QFileInfo(path).absolutePath();
    // The stamp taken now is the base: a folder signal alone gives changed() only when a later
    // stamp differs from it.
    m_stamp = StampOf(path);
    rewatch();
}

void FileWatcher::rewatch()
{
    if (m_path.isEmpty()) {
        return;
    }
    // A file replaced by a rename, or removed, drops out of the host's watch; it is added
    // again whenever it exists.
    if (!m_watcher->files().contains(m_path) && QFileInfo::exists(m_path)) {
        m_watcher->addPath(m_path);
    }
    // The folder is watched as well, so a file renamed over the old one, or one that comes back,
    // is seen through directoryChanged.
    if (!m_watcher->directories().contains(m_folder) && QFileInfo(m_folder).isDir()) {
        m_watcher->addPath(m_folder);
    }
}

void FileWatcher::noteSignal(bool fileItself)
{
    // A file signal sticks for the whole burst, so settle() reports a change even when size and
    // times look unchanged.
    m_fileSignalled = m_fileSignalled || fileItself;
    const qint64 now = m_clock->nowMs();
    if (m_burstStart < 0) {
        m_burstStart = now;
    }
    // A wake-up due for the poll is replaced: the file is looked at sooner.
    const qint64 left = MaxDelayMs - (now - m_burstStart);
    m_clock->wakeIn(static_cast<int>(std::clamp<qint64>(left, 0, QuietMs)));
}

void FileWatcher::settle()
{
    if (m_path.isEmpty()) {
        return;
    }
    // The burst ends here, so the next signal starts a new one.
    m_burstStart = -1;
    rewatch();
    const bool signalled = std::exchange(m_fileSignalled, false);
    if (!QFileInfo::exists(m_path)) {
        // While the file is gone no signal may come, since the folder may be gone too, so the
        // clock keeps polling.
        m_clock->wakeIn(PollMs);
        if (!m_missing) {
            m_missing = true;
            Q_EMIT disappeared();
        }
        return;
    }
    const Stamp now = StampOf(m_path);
    // A file that comes back always gives changed(), even when its stamp equals the one from
    // before it went.
    const bool back = std::exchange(m_missing, false);
    if (back || signalled || now != m_stamp) {
        m_stamp = now;
        Q_EMIT changed();
    }
}
