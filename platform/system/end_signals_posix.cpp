#include "platform/system/end_signals.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <initializer_list>
#include <unistd.h>

namespace limvar {
namespace {

volatile std::sig_atomic_t signalCame = 0;
int wakeUp[2] = {-1, -1}; // the handler writes, the waiting loop reads

void onSignal(int) {
    const int savedErrno = errno;
    signalCame = 1;
    const char byte = 1;
    if (write(wakeUp[1], &byte, 1) < 0) {
        // The pipe is full: the waiting loop has its byte already.
    }
    errno = savedErrno;
}

} // namespace

int catchEndSignals() {
    if (wakeUp[0] >= 0)
        return wakeUp[0];
    if (pipe2(wakeUp, O_CLOEXEC | O_NONBLOCK) != 0)
        return -1;
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // Reads, writes and waits under way go on where the signal found them.
    action.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGHUP, SIGINT})
        sigaction(sig, &action, nullptr);
    return wakeUp[0];
}

void drainEndSignals() {
    if (wakeUp[0] < 0)
        return;
    char bytes[16];
    while (read(wakeUp[0], bytes, sizeof bytes) > 0) {
    }
}

bool endSignalCame() {
    return signalCame != 0;
}

} // namespace limvar
