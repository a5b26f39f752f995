// Starting other programs: never through a shell, detached, and reaped so
// that no zombie stays behind.
#pragma once

#include <string>
#include <vector>

namespace limvar {

// Starts argv[0] (looked up on PATH when it holds no "/"; a path is run as it
// is, a file that is no program is not handed to a shell) with the given
// arguments, each passed as it is. Does not wait for it to end. Returns
// whether the program could be started.
bool spawnDetached(const std::vector<std::string>& argv);

} // namespace limvar
