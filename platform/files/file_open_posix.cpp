// Opening the list file under flock() locks: shared for reading, exclusive
// for writing, waited for a short while; creating an empty file.
#include "platform/files/file_access.h"

#include "platform/files/lock_deadline.h"
#include "platform/system/io_error.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace limvar {

namespace {

// Waits for a flock() lock, up to the deadline; then error 32.
void lockOrThrow(int fd, int operation, LockClock::time_point deadline) {
    while (flock(fd, operation | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK)
            throwLastIoError();
        if (LockClock::now() >= deadline)
            throw IoError(kSharingViolation);
        // Often: a copy that deletes again and again lets go of the lock
        // only for the moments between its commands.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// The file the name stands for now is the one fd has open: another copy of
// the program may have renamed a new file over it while this one waited for
// its lock.
bool stillNamed(int fd, const std::string& name) {
    struct stat opened, named;
    if (fstat(fd, &opened) != 0)
        throwLastIoError();
    return stat(name.c_str(), &named) == 0 && named.st_dev == opened.st_dev &&
           named.st_ino == opened.st_ino;
}

// Only a regular file is a list file. A FIFO, a socket or a device at the
// name (or at the end of a link) is refused with error 5 before anything is
// read or written: the open does not wait for a FIFO's other end, and the
// file is switched back to blocking reads and writes only once it is known
// to be a regular file.
void refuseAllButARegularFile(int fd) {
    struct stat st;
    if (fstat(fd, &st) != 0)
        throwLastIoError();
    if (!S_ISREG(st.st_mode))
        throw IoError(kAccessDenied);
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        throwLastIoError();
}

// Opens the name and takes a flock() lock on it. When another copy renamed a
// new file over the name while this one waited for the lock, the lock would
// guard a file nobody reads any more: the file that stands there now is
// opened and locked instead.
FileHandle openLocked(const std::string& name, int flags, int lockOperation) {
    const auto deadline = lockDeadline();
    for (;;) {
        FileHandle file(open(name.c_str(), flags | O_NONBLOCK | O_NOCTTY, 0666));
        if (!file.isOpen()) {
            if (errno == ENXIO || errno == ENODEV) // a socket, a device without its driver
                throw IoError(kAccessDenied);
            // Another copy holds a lease on the file for the moment it makes
            // it the backup: a non-blocking open is refused until it lets go.
            if ((errno == EWOULDBLOCK || errno == EAGAIN) && LockClock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            if (errno == EWOULDBLOCK || errno == EAGAIN)
                throw IoError(kSharingViolation);
            throwLastIoError();
        }
        refuseAllButARegularFile(file.get());
        lockOrThrow(file.get(), lockOperation, deadline);
        if (stillNamed(file.get(), name))
            return file;
    }
}

} // namespace

void createEmptyFile(const std::string& name) {
    FileHandle file(open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!file.isOpen()) {
        const int err = errno;
        if (err == EEXIST) {
            const EntryKind kind = entryKind(name);
            if (kind == EntryKind::Directory || kind == EntryKind::Other)
                throw IoError(kAccessDenied);
            if (kind == EntryKind::Missing) // a symbolic link to nothing
                throw IoError(kFileNotFound);
        }
        throw IoError(ioCodeFromErrno(err));
    }
    file.close();
}

SharedReadFile::SharedReadFile(const std::string& name)
    : handle_(openLocked(name, O_RDONLY | O_CLOEXEC, LOCK_SH)) {}

std::size_t SharedReadFile::read(char* buffer, std::size_t n) {
    for (;;) {
        ssize_t got = ::read(handle_.get(), buffer, n);
        if (got >= 0)
            return static_cast<std::size_t>(got);
        if (errno != EINTR)
            throwLastIoError();
    }
}

void SharedReadFile::skip(std::uint64_t n) {
    if (::lseek(handle_.get(), static_cast<off_t>(n), SEEK_CUR) < 0)
        throwLastIoError();
}

ExclusiveFile::ExclusiveFile(const std::string& name, IfMissing ifMissing)
    : name_(name),
      handle_(openLocked(name, O_RDWR | O_CLOEXEC | (ifMissing == IfMissing::Create ? O_CREAT : 0),
                         LOCK_EX)) {
    stamp_ = handle_.stamp();
    expected_ = stamp_;
    size_ = stamp_->size;
}

bool ExclusiveFile::unchangedSinceOpened() const {
    return handle_.stamp() == expected_ && stillNamed(handle_.get(), name_);
}

std::size_t ExclusiveFile::readAt(std::uint64_t offset, char* buffer, std::size_t n) {
    for (;;) {
        ssize_t got = pread(handle_.get(), buffer, n, static_cast<off_t>(offset));
        if (got >= 0)
            return static_cast<std::size_t>(got);
        if (errno != EINTR)
            throwLastIoError();
    }
}

} // namespace limvar
