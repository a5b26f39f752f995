// The one line a long command keeps redrawing on a terminal: done/total,
// the rate and the time left, cut to one row of the terminal (a line that
// wrapped would be redrawn and cleared in its last row only). Nothing at all
// when the stream is no terminal.
#pragma once

#include "care/link_fetcher.h"

#include <chrono>
#include <ostream>
#include <string>

namespace limvar {

class ProgressLine {
public:
    // Draws on stream only when terminal says it is one, a terminal of that
    // many columns (0: as wide as the terminal of standard error).
    ProgressLine(std::ostream& stream, bool terminal, std::size_t total, std::size_t columns = 0);
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;
    // Redraws, at most five times a second.
    void update(std::size_t done);
    // Takes the line away, before other output goes to the same terminal.
    void clear();

    // The text drawn for done of total after elapsed seconds.
    static std::string text(std::size_t done, std::size_t total, double elapsedSeconds);

private:
    std::ostream& stream_;
    std::size_t total_;
    bool enabled_;
    std::size_t columns_;
    bool drawn_ = false;
    std::size_t width_ = 0; // of the line drawn
    std::chrono::steady_clock::time_point start_, last_;
};

// Asks until every link added to fetcher has its answer, Ctrl-C comes or
// out takes no more: each answer goes to take, then done counts it and the
// line shows it. The line is taken away at the end.
void fetchShowingProgress(LinkFetcher& fetcher, ProgressLine& progress, const std::ostream& out,
                          std::size_t& done, const LinkFetcher::OnDone& take);

} // namespace limvar
