// Writes that put their bytes on disk whole: all of a buffer, a range of
// another file, a line appended within the file's last page.
#include "platform/files/file_write_posix.h"

#include "platform/files/file_access.h"
#include "platform/system/io_error.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace limvar {

void writeAllAt(int fd, std::string_view data, off_t offset) {
    while (!data.empty()) {
        ssize_t put = pwrite(fd, data.data(), data.size(), offset);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            throwLastIoError();
        }
        if (put == 0) // nothing written and no error: no room
            throw IoError(kDiskFull);
        data.remove_prefix(static_cast<std::size_t>(put));
        offset += put;
    }
}

namespace {

// Sets the disk writing what was just written to fd, without waiting for
// it: the sync that follows the whole file then waits only for the rest,
// and a large file is written out while it is still being copied. Only a
// hint; where the system has none, the sync does it all.
void startWriteOut(int fd, off_t at, std::size_t n) {
#ifdef __linux__
    sync_file_range(fd, at, static_cast<off_t>(n), SYNC_FILE_RANGE_WRITE);
#else
    (void)fd;
    (void)at;
    (void)n;
#endif
}

} // namespace

void copyRange(int from, std::uint64_t offset, std::uint64_t length, int to, off_t at) {
    constexpr std::uint64_t kStep = std::uint64_t{8} << 20;
    auto in = static_cast<off_t>(offset);
    while (length > 0) {
        const ssize_t n = copy_file_range(from, &in, to, &at,
                                          static_cast<std::size_t>(std::min(length, kStep)), 0);
        if (n > 0) {
            length -= static_cast<std::uint64_t>(n);
            startWriteOut(to, at - n, static_cast<std::size_t>(n));
            continue;
        }
        if (n == 0) // the file is shorter than it was when it was read
            throw IoError(kSharingViolation);
        if (errno == EINTR)
            continue;
        if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP)
            throwLastIoError();
        break;
    }
    std::string buffer(std::min<std::uint64_t>(length, std::uint64_t{1} << 20), '\0');
    while (length > 0) {
        const ssize_t n =
            pread(from, buffer.data(), std::min<std::uint64_t>(length, buffer.size()), in);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throwLastIoError();
        if (n == 0)
            throw IoError(kSharingViolation);
        writeAllAt(to, std::string_view(buffer.data(), static_cast<std::size_t>(n)), at);
        startWriteOut(to, at, static_cast<std::size_t>(n));
        in += n;
        at += n;
        length -= static_cast<std::uint64_t>(n);
    }
}

void syncOrThrow(int fd) {
    if (fsync(fd) != 0)
        throwLastIoError();
}

bool ExclusiveFile::appendWithinPage(std::string_view data) {
    // The smallest page there is: what lies within one of these lies within
    // one page of any size.
    constexpr std::size_t kPage = 4096;
    const int fd = handle_.get();
    struct stat st;
    if (fstat(fd, &st) != 0)
        throwLastIoError();
    if (static_cast<std::size_t>(st.st_size) % kPage + data.size() > kPage)
        return false;
    try {
        writeAllAt(fd, data, st.st_size);
        syncOrThrow(fd);
    } catch (const IoError&) {
        // Whatever part of the line got in goes again; the error stands.
        if (ftruncate(fd, st.st_size) == 0)
            fsync(fd);
        throw;
    }
    return true;
}

} // namespace limvar
