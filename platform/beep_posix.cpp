#include "platform/beep.h"

#include <cstdio>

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
    // Without a window toolkit, the terminal bell is the nearest thing.
    std::fputc('\a', stderr);
}

} // namespace limvar
