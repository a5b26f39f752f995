#include "platform/beep.h"

namespace limvar {

void platformBeep(); // the side for this platform

namespace {
BeepHook g_hook = nullptr;
}

void setBeepHook(BeepHook hook) {
    g_hook = hook;
}

void beep() {
    if (g_hook)
        g_hook();
    else
        platformBeep();
}

} // namespace limvar
