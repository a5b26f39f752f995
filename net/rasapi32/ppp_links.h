// The machine's PPP links as the running pppd processes announce them: each
// pppd writes its process id into a pid file in the run directory, as
// "<interface>.pid" (ppp0.pid) and, with the linkname option, as
// "ppp-<linkname>.pid" whose second line is the interface. Both the run
// directory itself and its "ppp" and "pppd" folders are read.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace limvar::ppp {

// The run directory: $LIMVAR_PPP_RUN_DIR when set and not empty, else /run.
std::string runDirectory();

struct Link {
    pid_t pid;             // the pppd that carries the link
    std::string interface; // ppp0
};

// One entry per running pppd, ordered by interface name. A pid file whose
// process has ended, or is not a pppd, is no link.
std::vector<Link> findLinks(const std::string& runDirectory);

} // namespace limvar::ppp
