// Finding the list file's lines that hold a text, without regard to letter
// case: the file is read in large blocks by the line rules of loading, and
// only the matching lines are copied out.
#pragma once

#include "platform/io_error.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace limvar {

struct FilterMatch {
    std::string line;     // as stored in the file
    std::size_t fileLine; // its index among the file's lines
};

struct FilterResult {
    std::vector<FilterMatch> matches; // in file order, at most kMaxListLines
    bool tooMany = false;             // a 50,001st match was found and reading stopped
    std::optional<IoError> error;     // reading failed; matches holds what came before
};

// Reads up to n bytes into buffer; 0 at the end of the data.
using ReadBlock = std::function<std::size_t(char* buffer, std::size_t n)>;

constexpr std::size_t kFilterBlockSize = 256 * 1024;

// The lines of the data that hold text (Windows-1251 bytes). An empty text
// is in no line. An IoError thrown by read ends the scan with what was found.
FilterResult filterLines(const ReadBlock& read, std::string_view text,
                         std::size_t blockSize = kFilterBlockSize);

// The same over the list file, read under a shared lock; an error opening it
// comes back in error too.
FilterResult filterListFile(std::string_view text);

} // namespace limvar
