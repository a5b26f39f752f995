// Writing to an open file and syncing it (Windows side, inside the platform
// files only).
#pragma once

#include "platform/files/file_access.h"

#include <span>
#include <string_view>
#include <windows.h>

namespace limvar {

// Writes all of data at the file's position; a write that puts nothing is a
// full disk.
void writeAll(HANDLE h, std::string_view data);

// Writes the pieces one after another; a range of a held file goes through
// a buffer.
void writeAll(HANDLE h, std::span<const FilePiece> pieces);

void syncOrThrow(HANDLE h);

} // namespace limvar
