// Every line of a list file (any file of its format) in order, read in blocks under a shared lock:
// a list of any size costs a block of memory and its longest line, not its
// size.
#pragma once

#include "platform/files/file_access.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace limvar {

// Calls f with each readable line (as stored, without its line end) and its
// index among the file's lines. An IoError ends the reading.
void forEachFileLine(const std::string& path,
                     const std::function<void(std::string_view line, long long index)>& f);

// The same for a file just opened, with where each line begins in the
// file, while f answers true.
void forEachFileLine(
    SharedReadFile& file,
    const std::function<bool(std::string_view line, long long index, std::uint64_t offset)>& f);

} // namespace limvar
