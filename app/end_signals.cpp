#include "app/end_signals.h"

#ifndef _WIN32
#include <QCoreApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t signalCame = 0;
int wakeUp[2] = {-1, -1}; // the handler writes, the event loop reads

void onSignal(int) {
    const int savedErrno = errno;
    signalCame = 1;
    const char byte = 1;
    if (write(wakeUp[1], &byte, 1) < 0) {
        // The pipe is full: the event loop has its byte already.
    }
    errno = savedErrno;
}

} // namespace

void endBetweenCommandsOnSignals() {
    if (wakeUp[0] >= 0 || pipe2(wakeUp, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto* notifier =
        new QSocketNotifier(wakeUp[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, [] {
        char bytes[16];
        while (read(wakeUp[0], bytes, sizeof bytes) > 0) {
        }
        QCoreApplication::quit();
    });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // Reads, writes and waits under way go on where the signal found them.
    action.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGHUP, SIGINT})
        sigaction(sig, &action, nullptr);
}

bool endSignalCame() {
    return signalCame != 0;
}

#else

// Windows ends a program by messages to its window, which the event loop
// takes between commands already.
void endBetweenCommandsOnSignals() {}

bool endSignalCame() {
    return false;
}

#endif
