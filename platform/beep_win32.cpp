#include "platform/beep.h"

#include <windows.h>

namespace limvar {

namespace {
BeepHook g_hook = nullptr;
}

void setBeepHook(BeepHook hook) {
    g_hook = hook;
}

void beep() {
    if (g_hook) {
        g_hook();
        return;
    }
    MessageBeep(0);
}

} // namespace limvar
