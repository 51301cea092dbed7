// Requests from outside to end the program (SIGTERM, SIGHUP, SIGINT), turned into a call on
// the event loop, so that the program can save what closing saves before it ends.

#include "vexa32/platform/host.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#if defined(Q_OS_UNIX)
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace Vexa32::Platform {

#if defined(Q_OS_UNIX)

namespace {

int g_pipe[2] = {-1, -1};
volatile std::sig_atomic_t g_requested = 0;
std::function<void()> *g_onRequest = nullptr;

constexpr int Signals[] = {SIGTERM, SIGHUP, SIGINT};

extern "C" void OnSignal(int number)
{
    if (g_requested != 0) {
        // Asked again while the first request is handled: end at once, as by default.
        std::signal(number, SIG_DFL);
        std::raise(number);
        return;
    }
    g_requested = number;
    const char byte = static_cast<char>(number);
    const ssize_t written = ::write(g_pipe[1], &byte, 1);
    (void)written; // the pipe is empty here: one byte always fits
}

} // namespace

void OnTerminationRequest(std::function<void()> onRequest)
{
    QCoreApplication *application = QCoreApplication::instance();
    if (application == nullptr || g_onRequest != nullptr) {
        return;
    }
    if (::pipe(g_pipe) != 0) {
        return;
    }
    for (const int fd : g_pipe) {
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    g_onRequest = new std::function<void()>(std::move(onRequest));
    auto *notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, application);
    QObject::connect(notifier, &QSocketNotifier::activated, application, [notifier] {
        char byte = 0;
        while (::read(g_pipe[0], &byte, 1) > 0) {
        }
        notifier->setEnabled(false);
        (*g_onRequest)();
    });
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : Signals) {
        ::sigaction(number, &action, nullptr);
    }
}

#else

void OnTerminationRequest(std::function<void()>) {}

#endif

} // namespace Vexa32::Platform
