// The exit statuses of the program's commands, the same for every one of
// them, from the command line's own to the link care's.
#pragma once

namespace limvar {

enum ExitStatus : int {
    kExitDone = 0,
    kExitNothing = 1,   // nothing to do, nothing found, or problems found
    kExitError = 2,     // an error, told in the window's words
    kExitStopped = 130, // Ctrl-C stopped it (as a shell counts SIGINT: 128 + 2)
};

} // namespace limvar
