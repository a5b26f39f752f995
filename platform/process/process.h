// Starting other programs: never through a shell, detached, and reaped so
// that no zombie stays behind.
#pragma once

#include <string>
#include <vector>

namespace limvar {

// Starts argv[0] (looked up in PATH's absolute folders when it holds no "/",
// never in the current folder; a path is run as it is; a file that is no
// program is not handed to a shell) with the given arguments, each passed as
// it is. On Linux the program gets PATH and LD_LIBRARY_PATH without their
// relative elements. Does not wait for it to end. Returns whether the program
// could be started.
bool spawnDetached(const std::vector<std::string>& argv);

} // namespace limvar
