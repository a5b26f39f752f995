// `limvar check`: asks the server of every web address in the list and
// sorts the answers (care/link_status.h); one report line per link, a
// summary last. Optionally writes the links that are not OK as a list of
// their own, and replaces moved addresses by their final ones.
#pragma once

#include "care/check_memory.h"
#include "care/check_report.h"
#include "care/fetch_run.h"
#include "platform/process/exit_status.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace limvar {

struct CheckOptions : FetchRunOptions {
    std::optional<std::string> listFolder;    // --list FOLDER
    bool applyMoved = false;                  // --apply-moved
    bool resume = false;                      // --resume
    std::optional<UnixSeconds> since;         // --since: seconds
    ReportFormat format = ReportFormat::Text; // --format
};

// The name of what an interrupted check leaves for --resume, in the list's
// folder.
inline constexpr const char* kCheckStateFileName = "Murvik.check";

// Runs the check on the list file of the current folder. The lines that
// need no answer (local paths, mailto:, ...) are reported as they are read,
// the web links in file order as their answers come. Returns the exit
// status: kExitDone every link asked is OK, kExitNothing some are not,
// kExitStopped (what it had is kept for --resume); errors
// are thrown.
int runCheck(const CheckOptions& options, std::ostream& out, std::ostream& err);

} // namespace limvar
