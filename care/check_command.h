// `limvar check`: asks the server of every web address in the list and
// sorts the answers (care/link_status.h); one report line per link, a
// summary last. Optionally writes the links that are not OK as a list of
// their own, and replaces moved addresses by their final ones.
#pragma once

#include "care/check_memory.h"
#include "care/check_report.h"
#include "care/link_fetcher.h"

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace limvar {

struct CheckOptions {
    std::optional<std::string> listFolder;    // --list FOLDER
    bool applyMoved = false;                  // --apply-moved
    bool resume = false;                      // --resume
    std::optional<UnixSeconds> since;         // --since: seconds
    ReportFormat format = ReportFormat::Text; // --format
    FetchSettings fetch;
    std::vector<std::string> resolve; // tests only: "host:port:address"
    bool progress = false;            // draw the progress line on err (a terminal)
    // Called once before the list is changed: the dated copy.
    std::function<void()> beforeChange;
};

// The name of what an interrupted check leaves for --resume, in the list's
// folder.
inline constexpr const char* kCheckStateFileName = "Murvik.check";

// The exit status of a check that Ctrl-C stopped (what it had is kept for
// --resume).
inline constexpr int kExitStopped = 130;

// Runs the check on the list file of the current folder. The lines that
// need no answer (local paths, mailto:, ...) are reported as they are read,
// the web links in file order as their answers come. Returns the exit
// status: 0 every link asked is OK, 1 some are not, kExitStopped; errors
// are thrown.
int runCheck(const CheckOptions& options, std::ostream& out, std::ostream& err);

} // namespace limvar
