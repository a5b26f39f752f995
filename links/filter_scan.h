// Finding the list file's lines that hold a text, without regard to letter
// case: the file is read in large blocks by the line rules of loading, and
// only the matching lines are copied out.
#pragma once

#include "platform/system/io_error.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace limvar {

// Called with each matching line, as stored, and its index among the file's
// lines, in file order.
using MatchSink = std::function<void(std::string_view line, std::size_t fileLine)>;

struct FilterOutcome {
    std::size_t matches = 0;      // at most kMaxListLines
    bool tooMany = false;         // a 50,001st match was found and reading stopped
    std::optional<IoError> error; // reading failed after the matches already handed out
};

// Reads up to n bytes into buffer; 0 at the end of the data.
using ReadBlock = std::function<std::size_t(char* buffer, std::size_t n)>;

constexpr std::size_t kFilterBlockSize = 256 * 1024;

// Hands the lines of the data that hold text (Windows-1251 bytes) to sink.
// An empty text is in no line. An IoError thrown by read ends the scan.
FilterOutcome filterLines(const ReadBlock& read, std::string_view text, const MatchSink& sink,
                          std::size_t blockSize = kFilterBlockSize);

// The same over a file read under a shared lock; an error opening it comes
// back in error too.
FilterOutcome filterFile(const std::string& path, std::string_view text, const MatchSink& sink);

// The same over the list file.
FilterOutcome filterListFile(std::string_view text, const MatchSink& sink);

} // namespace limvar
