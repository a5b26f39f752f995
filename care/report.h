// The lines the link commands print: a person reads them, a script splits
// them at their first three spaces: status, file line number (from 1),
// address, then the detail.
#pragma once

#include <cstddef>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

namespace limvar {

// address as stored (Windows-1251); detail UTF-8, its control bytes drawn
// as shownText draws them. The line is UTF-8, with its line break.
std::string reportLine(std::string_view status, long long fileLine, std::string_view address,
                       std::string_view detail);

// Bytes of the list (Windows-1251) as UTF-8 for a report: control bytes (a
// bare LF, a tab), which would split the report's line or its fields, are
// drawn as the window draws them, "\xEF\xBF\xBD" (U+FFFD); the file keeps them.
std::string shownText(std::string_view bytes);

// A detail (UTF-8, parts of it from servers) with its control bytes shown
// as shownText shows the list's.
std::string shownDetail(std::string_view detail);

// A report of many lines gathered and handed to its stream in blocks, so
// that a million lines cost a few hundred writes and no allocation each;
// what it holds goes out when asked and when it is gone (also when an error
// ends the command).
class ReportBuffer {
public:
    explicit ReportBuffer(std::ostream& out) : out_(out) {}
    ReportBuffer(const ReportBuffer&) = delete;
    ReportBuffer& operator=(const ReportBuffer&) = delete;
    ~ReportBuffer() { hand(); }

    // reportLine's line.
    void line(std::string_view status, long long fileLine, std::string_view address,
              std::string_view detail);
    // A line of the list under a heading: two spaces, its file line number
    // (from 1), a space and its bytes shown, with its line break.
    void listLine(long long fileLine, std::string_view bytes);
    void text(std::string_view text);
    void number(long long n);

    // Hands the text to the stream once a block of it is gathered.
    void handWhenFull() {
        if (size_ >= kBlock)
            hand();
    }
    // Hands the text to the stream now (without flushing the stream).
    void hand();

private:
    static constexpr std::size_t kBlock = 64 * 1024;
    // Room for n more bytes after what it holds.
    char* room(std::size_t n);

    std::ostream& out_;
    std::unique_ptr<char[]> data_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

// The program's user agent: who asks, and why.
std::string userAgent();

} // namespace limvar
