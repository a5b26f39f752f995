// What each side gives the beep (beep_posix.cpp, beep_win32.cpp); inside the
// platform files only.
#pragma once

namespace limvar {

// The platform's own sound.
void platformBeep();

} // namespace limvar
