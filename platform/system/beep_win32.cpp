/*
 * Plays the system's default sound through MessageBeep, as the Windows side of beep().
 */
#include "platform/system/beep.h"
#include "platform/system/beep_side.h"

#include <windows.h>

namespace limvar {

void platformBeep() {
    MessageBeep(0);
}

} // namespace limvar
