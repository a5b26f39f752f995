#include "platform/system/end_signals.h"

#include <windows.h>

namespace limvar {
namespace {

volatile LONG eventCame = 0;

// Runs on a thread of its own that the system starts for the event.
BOOL WINAPI onConsoleEvent(DWORD event) {
    InterlockedExchange(&eventCame, 1);
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT)
        return TRUE;
    // The console closed, the user logs off or the system shuts down: the
    // process ends once this returns, so it holds that off while the
    // command under way finishes (which ends the process sooner), within
    // the five seconds the system grants.
    Sleep(4000);
    return TRUE;
}

} // namespace

int catchEndSignals() {
    static const bool installed = SetConsoleCtrlHandler(onConsoleEvent, TRUE) != 0;
    (void)installed;
    return -1;
}

void drainEndSignals() {}

bool endSignalCame() {
    return InterlockedCompareExchange(&eventCame, 0, 0) != 0;
}

} // namespace limvar
