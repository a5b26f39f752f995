// `limvar check`: asks the server of every web address in the list and
// sorts the answers (care/link_status.h); one report line per link in file
// order, a summary last. Optionally writes the links that are not OK as a
// list of their own, and replaces moved addresses by their final ones.
#pragma once

#include "care/link_fetcher.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace limvar {

struct CheckOptions {
    std::optional<std::string> listFolder; // --list FOLDER
    bool applyMoved = false;               // --apply-moved
    bool resume = false;                   // --resume
    FetchSettings fetch;
    std::vector<std::string> resolve; // tests only: "host:port:address"
};

// The name of what an interrupted check leaves for --resume, in the list's
// folder.
inline constexpr const char* kCheckStateFileName = "Murvik.check";

// Runs the check on the list file of the current folder. Returns the exit
// status: 0 every link asked is OK, 1 some are not, 2 an error (its text
// written to err), 130 stopped by Ctrl-C (what was done is kept for
// --resume).
int runCheck(const CheckOptions& options, std::FILE* out, std::FILE* err);

} // namespace limvar
