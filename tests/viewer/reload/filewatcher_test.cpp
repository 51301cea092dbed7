// The file watcher of the live reload, on a clock the test moves by hand: a burst of writes
// gives one change once the file has been quiet, and one at the latest MaxDelayMs after the
// burst began; a file replaced by a rename is followed; a removed file is reported once and
// noticed again when it is back. The host's notifications are real: the test waits for each
// to arrive (the watcher asks its clock for a wake-up), never for a time.

#include "tests/support/qtestmain.h"
#include "tests/support/temptable.h"
#include "viewer/reload/filewatcher.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <filesystem>

using TestSupport::TempTables;

namespace {

// The ceiling for a notification of the host to arrive; only a fault comes near it.
constexpr int Ceiling = 60000;

// Time that moves only when told. A wake-up asked for is due at now + ms; advance() emits
// wake() when it reaches it.
class ManualClock : public WatchClock
{
public:
    qint64 nowMs() const override { return m_now; }
    void wakeIn(int ms) override
    {
        m_due = m_now + ms;
        ++m_requests;
    }
    void cancel() override { m_due = -1; }

    bool pending() const { return m_due >= 0; }
    // How many wake-ups were asked for so far.
    int requests() const { return m_requests; }
    void advance(qint64 ms)
    {
        m_now += ms;
        if (m_due >= 0 && m_due <= m_now) {
            m_due = -1;
            Q_EMIT wake();
        }
    }

private:
    qint64 m_now = 1000;
    qint64 m_due = -1;
    int m_requests = 0;
};

void Append(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::Append) || file.write(bytes) != bytes.size()) {
        qFatal("cannot append to %s", qPrintable(path));
    }
}

} // namespace

class FileWatcherTest : public QObject
{
    Q_OBJECT

    TempTables m_tables;
    ManualClock *m_clock = nullptr;
    std::unique_ptr<FileWatcher> m_watcher;
    std::unique_ptr<QSignalSpy> m_changed;
    std::unique_ptr<QSignalSpy> m_gone;
    QString m_path;

    // Waits until the host's notification of what was just done has reached the watcher.
    void awaitSignal(int requestsBefore)
    {
        QTRY_VERIFY_WITH_TIMEOUT(m_clock->requests() > requestsBefore, Ceiling);
    }

private Q_SLOTS:
    void init()
    {
        m_path = m_tables.write(QStringLiteral("watched.tbl"), "#Ships\r\n");
        m_clock = new ManualClock;
        m_watcher = std::make_unique<FileWatcher>(nullptr, m_clock);
        m_changed = std::make_unique<QSignalSpy>(m_watcher.get(), &FileWatcher::changed);
        m_gone = std::make_unique<QSignalSpy>(m_watcher.get(), &FileWatcher::disappeared);
        m_watcher->watch(m_path);
        QVERIFY(!m_clock->pending());
    }

    void cleanup()
    {
        m_changed.reset();
        m_gone.reset();
        m_watcher.reset();
    }

    void aBurstOfWritesGivesOneChangeOnceQuiet()
    {
        int requests = m_clock->requests();
        Append(m_path, "$Name: A\r\n");
        awaitSignal(requests);
        // Each write within the quiet time starts it again.
        for (const char *record : {"$Name: B\r\n", "$Name: C\r\n"}) {
            m_clock->advance(FileWatcher::QuietMs - 50);
            QCOMPARE(m_changed->count(), 0);
            requests = m_clock->requests();
            Append(m_path, record);
            awaitSignal(requests);
        }
        m_clock->advance(FileWatcher::QuietMs - 1);
        QCOMPARE(m_changed->count(), 0);
        m_clock->advance(1);
        QCOMPARE(m_changed->count(), 1);
        QVERIFY(!m_clock->pending());

        // The next write is a change of its own.
        requests = m_clock->requests();
        Append(m_path, "$Name: D\r\n");
        awaitSignal(requests);
        m_clock->advance(FileWatcher::QuietMs);
        QCOMPARE(m_changed->count(), 2);
        QCOMPARE(m_gone->count(), 0);
    }

    void writesThatGoOnGiveAChangeAtTheLatestAfterMaxDelay()
    {
        const qint64 step = FileWatcher::QuietMs - 10;
        qint64 elapsed = 0;
        while (elapsed + step < FileWatcher::MaxDelayMs) {
            const int requests = m_clock->requests();
            Append(m_path, "$Name: A\r\n");
            awaitSignal(requests);
            m_clock->advance(step);
            elapsed += step;
            QCOMPARE(m_changed->count(), 0);
        }
        // One more write: the wake-up it asks for is cut to the end of MaxDelayMs.
        const int requests = m_clock->requests();
        Append(m_path, "$Name: B\r\n");
        awaitSignal(requests);
        m_clock->advance(FileWatcher::MaxDelayMs - elapsed);
        QCOMPARE(m_changed->count(), 1);
    }

    void aFileReplacedByARenameIsFollowed()
    {
        for (int save = 1; save <= 2; ++save) {
            const int requests = m_clock->requests();
            const QString temporary =
                m_tables.write(QStringLiteral("watched.tbl.new"), "#Ships\r\n$Name: New\r\n");
            std::filesystem::rename(temporary.toStdString(), m_path.toStdString());
            awaitSignal(requests);
            m_clock->advance(FileWatcher::QuietMs);
            QCOMPARE(m_changed->count(), save);
        }
        QCOMPARE(m_gone->count(), 0);
        QVERIFY(!m_watcher->fileMissing());
    }

    void aRemovedFileIsReportedOnceAndFoundAgain()
    {
        const int requests = m_clock->requests();
        QVERIFY(QFile::remove(m_path));
        awaitSignal(requests);
        m_clock->advance(FileWatcher::QuietMs);
        QCOMPARE(m_gone->count(), 1);
        QVERIFY(m_watcher->fileMissing());
        // Looked for every PollMs; still gone, nothing more is said.
        m_clock->advance(FileWatcher::PollMs);
        m_clock->advance(FileWatcher::PollMs);
        QCOMPARE(m_gone->count(), 1);
        QCOMPARE(m_changed->count(), 0);

        m_tables.write(QStringLiteral("watched.tbl"), "#Ships\r\n$Name: Back\r\n");
        // Noticed by the folder's notification or by the poll, whichever comes first.
        QTRY_VERIFY_WITH_TIMEOUT((m_clock->advance(FileWatcher::PollMs), m_changed->count() == 1),
                                 Ceiling);
        QVERIFY(!m_watcher->fileMissing());
        QCOMPARE(m_gone->count(), 1);
    }
};

ROWLENS_QTEST_MAIN(FileWatcherTest)
#include "filewatcher_test.moc"
