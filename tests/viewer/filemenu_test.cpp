// Files opened from outside the open dialog: a dropped or recent file that does not look
// like text is read as a table only when the user says so.

#include "tests/support/mainformtest.h"
#include "tests/support/qtestmain.h"
#include "vexa32/gui/messagebox.h"
#include "viewer/tblmainform.h"

#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTest>
#include <QUrl>

// Drops, like the other openings in this file, go through the same check of whether the file looks
// like text.
class FileMenuTest : public MainFormTest
{
    Q_OBJECT

private:
    // The drag-enter event is sent first and must be accepted with a local file URL. Only then is
    // the drop sent, straight to the window.
    void drop(const QString &path)
    {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(&window(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent dropped(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(&window(), &dropped);
    }

private Q_SLOTS:
    // Each row gives the file's bytes, the user's answer, how many questions should be asked, and
    // whether the dropped file should become the current file.
    void aFileThatIsNotTextAsksFirst_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("open");
        QTest::addColumn<int>("questions");
        QTest::addColumn<bool>("loaded");
        // The length is given explicitly because the bytes hold zeros that would end a C string.
        const QByteArray png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10", 20);
        QTest::newRow("a picture, kept out") << png << false << 1 << false;
        QTest::newRow("a picture, opened anyway") << png << true << 1 << true;
        // Plain table text opens without a question.
        QTest::newRow("a table") << QByteArray("#Ships\r\n$Name: Corvette\r\n") << false << 0
                                 << true;
    }
    void aFileThatIsNotTextAsksFirst()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, open);
        QFETCH(int, questions);
        QFETCH(bool, loaded);
        // Loading the ships table first gives a known current file that a refused drop must leave
        // in place.
        window().LoadFile(ships(), QStringLiteral("#"));
        const QString path = tables() + QStringLiteral("dropped.tbl");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();

        int asked = 0;
        // The checks sit in an inner void lambda because the test macros return from their
        // enclosing function, and the responder must return an answer. A default of No means Enter
        // keeps the file out.
        Vexa32::SetMessageResponder([&](const Vexa32::MessageRequest &request) {
            ++asked;
            [&] {
                QVERIFY(request.text.contains(path));
                QCOMPARE(request.defaultButton, Vexa32::MessageAnswer::No);
            }();
            return open ? Vexa32::MessageAnswer::Yes : Vexa32::MessageAnswer::No;
        });
        drop(path);
        Vexa32::SetMessageResponder({});
        QCOMPARE(asked, questions);
        // A refused file leaves the ships table current, while an accepted one becomes the current
        // file.
        QCOMPARE(window().CurrentFile(), loaded ? path : ships());
        // The status panel reads "Ready" whether or not the file was loaded.
        QCOMPARE(window().statusPanel(1), QStringLiteral("Ready"));
    }
};

ROWLENS_QTEST_MAIN(FileMenuTest)
#include "filemenu_test.moc"
