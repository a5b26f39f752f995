/*
 * Draws one progress line on a terminal stream using carriage returns and space padding, and
 * fetchShowingProgress ties it to a LinkFetcher run. update draws at once the first time, then at
 * most every 200 ms. clear blanks the line and lets the next update draw at once, and the
 * destructor clears whatever is still shown.
 */
#include "care/progress_line.h"

#include "platform/process/process_arguments.h"
#include "platform/system/end_signals.h"

#include <cstdio>

namespace limvar {

ProgressLine::ProgressLine(std::ostream& stream, bool terminal, std::size_t total,
                           std::size_t columns)
    : stream_(stream), total_(total), enabled_(terminal),
      columns_(!terminal ? 0
               : columns ? columns
                         : errorTerminalColumns()),
      start_(std::chrono::steady_clock::now()), last_(start_) {}

ProgressLine::~ProgressLine() {
    clear();
}

std::string ProgressLine::text(std::size_t done, std::size_t total, double elapsed) {
    const double rate = elapsed > 0 ? static_cast<double>(done) / elapsed : 0;
    char buffer[160];
    if (rate > 0 && done < total) {
        // Seconds left are the links left over the rate, rounded: 50 of 200 done in 10 s is 5.0/s
        // and 30 s, shown as 0:30. With no rate or nothing left, no time is shown.
        const auto left = static_cast<long long>(static_cast<double>(total - done) / rate + 0.5);
        std::snprintf(buffer, sizeof buffer, "%zu/%zu links, %.1f/s, %lld:%02lld left", done, total,
                      rate, left / 60, left % 60);
    } else {
        std::snprintf(buffer, sizeof buffer, "%zu/%zu links, %.1f/s", done, total, rate);
    }
    return buffer;
}

void ProgressLine::update(std::size_t done) {
    if (!enabled_)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (drawn_ && now - last_ < std::chrono::milliseconds(200))
        return;
    last_ = now;
    const double elapsed = std::chrono::duration<double>(now - start_).count();
    // Spaces rather than an escape sequence cover the longer line before:
    // every console knows them.
    // Short of the last column, where some terminals wrap at once.
    const std::string line = text(done, total_, elapsed).substr(0, columns_ - 1);
    // The padding is the previous width less this one: a 40-byte line drawn over a 42-byte one
    // gets 2 spaces.
    stream_ << '\r' << line << std::string(width_ > line.size() ? width_ - line.size() : 0, ' ')
            << std::flush;
    width_ = line.size();
    drawn_ = true;
}

void ProgressLine::clear() {
    if (!drawn_)
        return;
    stream_ << '\r' << std::string(width_, ' ') << '\r' << std::flush;
    width_ = 0;
    drawn_ = false;
}

void fetchShowingProgress(LinkFetcher& fetcher, ProgressLine& progress, const std::ostream& out,
                          std::size_t& done, const LinkFetcher::OnDone& take) {
    fetcher.run(
        [&](std::uint64_t id, FetchOutcome outcome) {
            take(id, std::move(outcome));
            ++done;
            progress.update(done);
        },
        [&] { return endSignalCame() || !out; });
    progress.clear();
}

} // namespace limvar
