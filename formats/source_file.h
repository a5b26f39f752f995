// Reading a file another program wrote, for import and merge: a regular
// file only (a FIFO, a device or a folder is refused before it is read), at
// most the source limit of formats/bookmark.h, under a shared lock as the
// list.
#pragma once

#include "formats/bookmark.h"

#include <cstddef>
#include <string>

namespace limvar {

// A source larger than the reader takes: nothing of it was read.
class SourceTooLarge : public FormatError {
public:
    using FormatError::FormatError;
};

// The file's bytes. Throws SourceTooLarge naming the file when it is larger
// than maxBytes, FormatError naming it when it is no regular file ("not a
// regular file"), or its error (an IoError's text) with its name.
std::string readSourceFile(const std::string& path, std::size_t maxBytes);

// A size as a message gives it: "256 MiB", "64 KiB", "100 bytes".
std::string sizeText(std::size_t bytes);

} // namespace limvar
