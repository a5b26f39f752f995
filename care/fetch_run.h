// What `check` and `titles` share around their answers: the list read for
// the links to ask, with Ctrl-C caught first; one HTTP client and fetcher;
// the links asked, each reported in file order as soon as it and those
// before it have their answers, over the progress line; and a change of the
// list after the dated copy. The defaults that their --help texts name
// (timeouts, requests at once) are FetchSettings' (care/link_fetcher.h).
#pragma once

#include "care/link_fetcher.h"
#include "links/list_file_write.h"

#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace limvar {

struct FetchRunOptions {
    FetchSettings fetch;
    std::vector<std::string> resolve; // tests only: "host:port:address"
    bool progress = false;            // draw the progress line on err (a terminal)
    // Called once before the list is changed: the dated copy.
    std::function<void()> beforeChange;
};

// What a run does first: catches Ctrl-C (platform/system/end_signals.h),
// and throws IoError (file not found) when the current folder has no list,
// before anything else is asked or said.
void openListToAsk();

// The links of a run, in file order: where each is asked, and whether it
// has its answer already (one kept from an earlier run).
struct LinksToAsk {
    std::vector<std::string> urls;
    std::vector<bool> answered;
};

// How the asking ended: the links with an answer, those kept from before
// counted; stopped when Ctrl-C ended it first (the others stay unanswered).
struct FetchRunEnd {
    std::size_t answered = 0;
    bool stopped = false;
};

// Asks for each link not yet answered, with settings (the run's fetch
// settings, adjusted for what it reads). take(i, outcome) gets each answer
// as it comes; report(i) is called for each link in file order once it and
// every link before it are answered (the progress line on err taken away
// first), and out is flushed after them, so that a script reading the
// report sees each answer as it comes. Stops early when out takes no more.
FetchRunEnd fetchInFileOrder(const FetchRunOptions& options, const FetchSettings& settings,
                             LinksToAsk links,
                             const std::function<void(std::size_t i, FetchOutcome)>& take,
                             const std::function<void(std::size_t i)>& report, std::ostream& out,
                             std::ostream& err);

// Changes the list's lines (links/list_file_write.h changeListLines) after
// options.beforeChange (the dated copy); gives the lines changed.
std::size_t changeAfterDatedCopy(
    const FetchRunOptions& options,
    const std::function<LineChange(std::string_view line, long long index)>& change);

// The defaults in words, for the --help texts: "128 requests at once
// (fewer when ...) and 2 per host, 100 ms between the requests to one
// host", and a time in whole seconds ("30").
std::string politeLimitsText(const FetchSettings& settings = {});
std::string secondsText(int ms);

} // namespace limvar
