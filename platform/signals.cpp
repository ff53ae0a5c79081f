/*
 * Carries a signal into the event loop: the handler writes a byte to one end of a socket pair, and
 * a notifier on the other end runs the callback. The application object must exist first, and only
 * the first successful call installs anything.
 */
#include "platform/signals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_wake[2] = {-1, -1};

// All a signal handler may safely do: say so to the event loop.
void onSignal(int)
{
    // The interrupted code may be about to read errno, which write can change.
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_wake[1], &byte, 1);
    errno = saved;
}

} // namespace

void endOnSignals(std::function<void()> end)
{
    if (g_wake[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_wake) != 0)
        return;
    ::fcntl(g_wake[1], F_SETFL, O_NONBLOCK);
    auto *notifier = new QSocketNotifier(g_wake[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [end = std::move(end)] {
        // Signals close together may be drained in one read and so call end() once.
        char bytes[16];
        [[maybe_unused]] const ssize_t n = ::read(g_wake[0], bytes, sizeof bytes);
        end();
    });
    struct sigaction sa {
    };
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART; // a save's system calls are not cut short
    for (const int sig : {SIGTERM, SIGHUP, SIGINT})
        ::sigaction(sig, &sa, nullptr);
}
