#include "platform/system/beep.h"
#include "platform/system/beep_side.h"

#include <cstdio>

namespace limvar {

// Without a window toolkit, the terminal bell is the nearest thing.
void platformBeep() {
    std::fputc('\a', stderr);
}

} // namespace limvar
