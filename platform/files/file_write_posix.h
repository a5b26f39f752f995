// Writing to an open file and syncing it (POSIX side, inside the platform
// files only).
#pragma once

#include <cstdint>
#include <string_view>
#include <sys/types.h>

namespace limvar {

// Writes all of data at offset; a write that puts nothing is a full disk.
void writeAllAt(int fd, std::string_view data, off_t offset);

// Copies length bytes from offset of one file to at of another, inside the
// kernel where it can (copy_file_range), else through a buffer; a few
// megabytes at a time, each set going to the disk at once.
void copyRange(int from, std::uint64_t offset, std::uint64_t length, int to, off_t at);

void syncOrThrow(int fd);

} // namespace limvar
