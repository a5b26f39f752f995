// Starting a companion program by its file name: looked for in the current
// directory (any letter case), the program's own folder, then each folder of
// PATH; started detached with no arguments, never through a shell. On Linux
// a Windows program (a file that starts with "MZ") runs through wine when
// wine is on PATH, and is not started otherwise.
#pragma once

#include <string>

namespace limvar {

// The file that a start of this name would run (a regular file that may be
// executed, or a Windows program); empty when there is none.
std::string findProgram(const std::string& name);

// Starts the program; returns whether it was started. Does not wait for it.
bool startProgram(const std::string& name);

} // namespace limvar
