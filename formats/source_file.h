// Reading a file another program wrote, for import and merge: a regular
// file only (a FIFO or a device is refused before it is read), at most the
// source limit of formats/bookmark.h, under a shared lock as the list.
#pragma once

#include <cstddef>
#include <string>

namespace limvar {

// The file's bytes. Throws FormatError naming the file when it is larger
// than maxBytes, or its error (an IoError's text) with its name.
std::string readSourceFile(const std::string& path, std::size_t maxBytes);

} // namespace limvar
