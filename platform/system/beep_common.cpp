/*
 * Sends beep() to the hook when one is set, otherwise to the platform's own sound.
 */
#include "platform/system/beep.h"
#include "platform/system/beep_side.h"

namespace limvar {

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
