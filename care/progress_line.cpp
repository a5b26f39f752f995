#include "care/progress_line.h"

#include "platform/terminal.h"

namespace limvar {

ProgressLine::ProgressLine(std::FILE* stream, std::size_t total)
    : stream_(stream), total_(total), enabled_(isTerminal(stream)),
      start_(std::chrono::steady_clock::now()), last_(start_) {}

ProgressLine::~ProgressLine() {
    clear();
}

std::string ProgressLine::text(std::size_t done, std::size_t total, double elapsed) {
    const double rate = elapsed > 0 ? static_cast<double>(done) / elapsed : 0;
    char buffer[160];
    if (rate > 0 && done < total) {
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
    const std::string line = text(done, total_, elapsed);
    const std::size_t width = line.size();
    std::fprintf(stream_, "\r%s%s", line.c_str(),
                 std::string(width_ > width ? width_ - width : 0, ' ').c_str());
    std::fflush(stream_);
    width_ = width;
    drawn_ = true;
}

void ProgressLine::clear() {
    if (!drawn_)
        return;
    std::fprintf(stream_, "\r%s\r", std::string(width_, ' ').c_str());
    width_ = 0;
    std::fflush(stream_);
    drawn_ = false;
}

} // namespace limvar
