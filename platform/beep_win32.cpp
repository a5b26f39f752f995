/*
 * The Windows side of beep(): MessageBeep(0) plays the system's default sound.
 */
#include "platform/beep.h"

#include <windows.h>

namespace limvar {

void platformBeep() {
    MessageBeep(0);
}

} // namespace limvar
