// The one line a long command keeps redrawing on a terminal: done/total,
// the rate and the time left. Nothing at all when the stream is no terminal.
#pragma once

#include <chrono>
#include <cstdio>
#include <string>

namespace limvar {

class ProgressLine {
public:
    // Draws on stream only when it is a terminal.
    ProgressLine(std::FILE* stream, std::size_t total);
    ~ProgressLine();
    // Redraws, at most five times a second.
    void update(std::size_t done);
    // Takes the line away, before other output goes to the same terminal.
    void clear();
    bool shown() const { return enabled_; }

    // The text drawn for done of total after elapsed seconds.
    static std::string text(std::size_t done, std::size_t total, double elapsedSeconds);

private:
    std::FILE* stream_;
    std::size_t total_;
    bool enabled_;
    bool drawn_ = false;
    std::size_t width_ = 0; // of the line drawn
    std::chrono::steady_clock::time_point start_, last_;
};

} // namespace limvar
