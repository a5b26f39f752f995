/*
 * POSIX side of FileHandle: -1 marks no file, and size and closing go straight to fstat and close.
 */
#include "platform/file_handle.h"

#include "platform/io_error.h"

#include <sys/stat.h>
#include <unistd.h>

namespace limvar {

FileHandle::Native FileHandle::none() noexcept {
    return -1;
}

std::uint64_t FileHandle::size() const {
    struct stat st;
    if (fstat(native_, &st) != 0)
        throwLastIoError();
    return static_cast<std::uint64_t>(st.st_size);
}

void FileHandle::close() {
    // release comes first, so the handle is empty even when close fails and throws.
    if (::close(release()) != 0)
        throwLastIoError();
}

void FileHandle::reset() noexcept {
    if (isOpen())
        ::close(release());
}

} // namespace limvar
