/*
 * Gives FileHandle its POSIX meaning: the native value is a descriptor, -1 for none; size and
 * stamp read fstat and throw an IoError on failure.
 */
#include "platform/files/file_handle.h"

#include "platform/system/io_error.h"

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

std::optional<FileStamp> FileHandle::stamp() const {
    struct stat st;
    if (fstat(native_, &st) != 0)
        throwLastIoError();
    return FileStamp{static_cast<std::uint64_t>(st.st_dev),
                     static_cast<std::uint64_t>(st.st_ino),
                     static_cast<std::uint64_t>(st.st_size),
                     st.st_mtim.tv_sec,
                     st.st_mtim.tv_nsec,
                     st.st_ctim.tv_sec,
                     st.st_ctim.tv_nsec};
}

void FileHandle::close() {
    // release empties the handle before the close, so a failed close leaves nothing for the
    // destructor to close again.
    if (::close(release()) != 0)
        throwLastIoError();
}

void FileHandle::reset() noexcept {
    if (isOpen())
        ::close(release());
}

} // namespace limvar
