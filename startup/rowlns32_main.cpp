// The program: builds the application, runs the start-up and then the main window's
// events. The program ends when the main window is closed.

#include "startup/tblmain.h"
#include "vexa32/gui/windowposition.h"
#include "vexa32/platform/host.h"
#include "viewer/mainformtexts.h"
#include "viewer/tblmainform.h"

#include <QApplication>
#include <QPointer>
#include <cstdio>

namespace {

QPointer<TBLMainForm> s_window;
QtMessageHandler s_defaultHandler = nullptr;

// The display connection broke (the compositor or X server went away, the session ended):
// the toolkit says so and ends the program at once; the window's position is stored first,
// as it stands.
void SaveBeforeFatal(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const bool ending = type == QtFatalMsg || message.contains(QLatin1String("connection broke")) ||
                        message.contains(QLatin1String("connection experienced a fatal error"));
    if (ending && s_window) {
        TBLMainForm *window = s_window;
        s_window = nullptr;
        Vexa32::SaveWindowPositionAsItStands(window, MainFormText::PositionKey);
    }
    if (s_defaultHandler != nullptr) {
        s_defaultHandler(type, context, message);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    // "--help" and "--version" are answered before the application exists, so they need no
    // display.
    QStringList raw;
    for (int i = 1; i < argc; ++i)
        raw << QString::fromLocal8Bit(argv[i]);
    const QString information = Startup::InformationFor(raw);
    if (!information.isEmpty()) {
        const QByteArray text = information.toLocal8Bit();
        const bool written = std::fwrite(text.constData(), 1, text.size(), stdout) ==
                                 static_cast<size_t>(text.size()) &&
                             std::fflush(stdout) == 0;
        return written ? 0 : 1;
    }

    const QByteArray platform = Startup::PreferredPlatform(
        qgetenv("QT_QPA_PLATFORM"), !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"),
        !qEnvironmentVariableIsEmpty("DISPLAY"));
    if (!platform.isEmpty()) {
        qputenv("QT_QPA_PLATFORM", platform);
    }
    QApplication app(argc, argv);
    // Lets the desktop match the windows to the installed desktop entry.
    QGuiApplication::setDesktopFileName(QStringLiteral(ROWLENS_APP_ID));
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    const std::unique_ptr<TBLMainForm> mainWindow =
        Startup::Main(Startup::CommandLineFromArguments(arguments));
    // Closed while the start-up was still loading the file named: nothing is left to run.
    if (mainWindow->isHidden())
        return 0;
    // Asked to end from outside (a termination signal, the session's end): the window is
    // closed as by its close box, which stores its position.
    TBLMainForm *window = mainWindow.get();
    Vexa32::Platform::OnTerminationRequest([window] {
        window->close();
        QCoreApplication::quit();
    });
    QObject::connect(&app, &QGuiApplication::commitDataRequest, window, [window] {
        Vexa32::SaveWindowPositionAsItStands(window, MainFormText::PositionKey);
    });
    s_window = window;
    s_defaultHandler = qInstallMessageHandler(SaveBeforeFatal);
    const int result = QApplication::exec();
    s_window = nullptr;
    return result;
}
