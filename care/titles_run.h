// `limvar titles`: for each line that is an address alone, the page's title
// (care/page_title.h), proposed as the line "address title"; with --apply
// those lines are written.
#pragma once

#include "care/fetch_run.h"
#include "platform/process/exit_status.h"

#include <ostream>
#include <string>
#include <vector>

namespace limvar {

// Of fetch, page mode and what is read are set by the command.
struct TitlesOptions : FetchRunOptions {
    bool apply = false;
};

// The most of a page read for its title.
inline constexpr std::size_t kTitleReadBytes = 256 * 1024;

// Prints "TITLE line address title" for each title found and "NO-TITLE line
// address reason" for the others, then a summary. Returns 0 when every
// address alone got a title (with apply: and has it in the list now), 1 when
// some did not (with apply: or their lines changed meanwhile and stay as
// they were), kExitStopped (platform/process/exit_status.h) when Ctrl-C stopped it
// before anything was written.
int runTitles(const TitlesOptions& options, std::ostream& out, std::ostream& err);

} // namespace limvar
