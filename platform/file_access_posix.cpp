#include "platform/file_access.h"

#include "platform/io_error.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace limvar {

namespace {

bool equalsNoCase(const std::string& a, const char* b) {
    std::size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z')
            x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return i == a.size() && b[i] == '\0';
}

using Clock = std::chrono::steady_clock;

Clock::time_point lockDeadline() {
    return Clock::now() + std::chrono::milliseconds(kLockWaitMilliseconds);
}

// Waits for a flock() lock, up to the deadline; then error 32.
void lockOrThrow(int fd, int operation, Clock::time_point deadline = lockDeadline()) {
    while (flock(fd, operation | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK)
            throwLastIoError();
        if (Clock::now() >= deadline)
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

FileStamp stampOf(const struct stat& st) {
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
            static_cast<std::uint64_t>(st.st_size), st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
}

FileStamp stampOf(int fd) {
    struct stat st;
    if (fstat(fd, &st) != 0)
        throwLastIoError();
    return stampOf(st);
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
int openLocked(const std::string& name, int flags, int lockOperation) {
    const auto deadline = lockDeadline();
    for (;;) {
        int fd = open(name.c_str(), flags | O_NONBLOCK | O_NOCTTY, 0666);
        if (fd < 0) {
            if (errno == ENXIO || errno == ENODEV) // a socket, a device without its driver
                throw IoError(kAccessDenied);
            throwLastIoError();
        }
        try {
            refuseAllButARegularFile(fd);
            lockOrThrow(fd, lockOperation, deadline);
            if (stillNamed(fd, name))
                return fd;
        } catch (...) {
            close(fd); // and the error goes on to the caller
            throw;
        }
        close(fd);
    }
}

} // namespace

EntryKind entryKind(const std::string& name) {
    struct stat st;
    if (stat(name.c_str(), &st) != 0)
        return EntryKind::Missing;
    if (S_ISREG(st.st_mode))
        return EntryKind::File;
    if (S_ISDIR(st.st_mode))
        return EntryKind::Directory;
    return EntryKind::Other;
}

std::string resolveName(const std::string& name) {
    if (entryKind(name) != EntryKind::Missing || name.find('/') != std::string::npos)
        return name;
    std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir("."), closedir);
    if (!dir)
        return name;
    std::vector<std::string> matches;
    while (dirent* e = readdir(dir.get())) {
        if (equalsNoCase(name, e->d_name))
            matches.emplace_back(e->d_name);
    }
    std::sort(matches.begin(), matches.end());
    for (const auto& m : matches)
        if (entryKind(m) == EntryKind::File)
            return m;
    return matches.empty() ? name : matches.front();
}

void createEmptyFile(const std::string& name) {
    int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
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
    if (close(fd) != 0)
        throwLastIoError();
}

SharedReadFile::SharedReadFile(const std::string& name)
    : handle_(openLocked(name, O_RDONLY | O_CLOEXEC, LOCK_SH)) {}

SharedReadFile::~SharedReadFile() {
    close(static_cast<int>(handle_));
}

std::size_t SharedReadFile::read(char* buffer, std::size_t n) {
    for (;;) {
        ssize_t got = ::read(static_cast<int>(handle_), buffer, n);
        if (got >= 0)
            return static_cast<std::size_t>(got);
        if (errno != EINTR)
            throwLastIoError();
    }
}

std::uint64_t SharedReadFile::size() const {
    struct stat st;
    if (fstat(static_cast<int>(handle_), &st) != 0)
        throwLastIoError();
    return static_cast<std::uint64_t>(st.st_size);
}

std::optional<FileStamp> SharedReadFile::stamp() const {
    return stampOf(static_cast<int>(handle_));
}

namespace {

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

// Copies length bytes from offset of one file to at of another, inside the
// kernel where it can (copy_file_range), else through a buffer; a few
// megabytes at a time, each set going to the disk at once.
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

// Puts a rename that has taken place on disk now. The rename stands, and
// everyone sees the new file, whatever happens here: a folder that cannot be
// opened (mode 0300) or synced (some file systems cannot) has the new name
// written out at the file system's next sync instead, and the command that
// renamed has done its work all the same.
void syncFolderAfterRename(const std::string& folder) {
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    fsync(fd);
    close(fd);
}

// The path a chain of symbolic links at name ends in (name itself when it is
// no link), also when that end does not exist yet.
std::string followLinks(std::string path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        ssize_t n = readlink(path.c_str(), target.data(), target.size());
        if (n < 0)
            throwLastIoError();
        target.resize(static_cast<std::size_t>(n));
        std::size_t slash = path.rfind('/');
        if (target.front() != '/' && slash != std::string::npos)
            target = path.substr(0, slash + 1) + target;
        path = std::move(target);
    }
    throw IoError(ioCodeFromErrno(ELOOP));
}

// Where a temporary file for target goes, and the start of its name: the
// target's folder ("" for the current one), then "." and the target's name
// and ".", then the writer's pid, "-" and a count.
struct TempPlace {
    std::string folder;
    std::string stem;
};

TempPlace tempPlaceFor(const std::string& target) {
    const std::size_t slash = target.rfind('/');
    TempPlace place;
    place.folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    place.stem = "." + (slash == std::string::npos ? target : target.substr(slash + 1)) + ".";
    return place;
}

// A name for a new temporary file there; the next call gives another.
std::string nextTempName(const TempPlace& place) {
    static unsigned counter = 0;
    return place.folder + place.stem + std::to_string(getpid()) + "-" + std::to_string(++counter);
}

// A writer that dies before it renames its temporary file into place (a
// crash, a kill, a power cut) leaves that file behind. It is removed by the
// next rewrite of the same target when it is named as ours, a regular file,
// unchanged for ten minutes, and locked by nobody: a writer holds the lock
// on its temporary file for as long as it writes it. Nothing is lost with
// it: the rewrite it was for never took place, and the target still holds
// its old content, whole.
constexpr time_t kStaleTempSeconds = 600;

bool isTempName(std::string_view name, std::string_view stem) {
    if (!name.starts_with(stem))
        return false;
    name.remove_prefix(stem.size());
    const std::size_t dash = name.find('-');
    auto digits = [](std::string_view part) {
        return !part.empty() &&
               std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    return dash != std::string_view::npos && digits(name.substr(0, dash)) &&
           digits(name.substr(dash + 1));
}

// Best effort: what cannot be looked at or removed stays, and the rewrite
// goes on; it reports any trouble of its own.
void removeStaleTemps(const TempPlace& place) {
    std::unique_ptr<DIR, int (*)(DIR*)> dir(
        opendir(place.folder.empty() ? "." : place.folder.c_str()), closedir);
    if (!dir)
        return;
    const int at = dirfd(dir.get());
    const time_t now = time(nullptr);
    while (dirent* e = readdir(dir.get())) {
        if (!isTempName(e->d_name, place.stem))
            continue;
        int fd = openat(at, e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat opened, named;
        if (fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
            opened.st_mtime <= now - kStaleTempSeconds && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            fstatat(at, e->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_ino == opened.st_ino && named.st_dev == opened.st_dev)
            unlinkat(at, e->d_name, 0);
        close(fd);
    }
}

// A temporary file beside the target that is removed again unless it was
// renamed into place.
class TempFile {
public:
    explicit TempFile(const std::string& target) {
        const TempPlace place = tempPlaceFor(target);
        folder_ = place.folder.empty() ? "." : place.folder;
        removeStaleTemps(place);
        for (int attempt = 0; fd_ < 0; ++attempt) {
            path_ = nextTempName(place);
            // Private while it is written: the target's mode comes just
            // before the rename (see placeNewFile).
            fd_ = open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (fd_ < 0 && (errno != EEXIST || attempt == 100))
                throwLastIoError();
        }
        // Marks the file as being written (see removeStaleTemps); where the
        // file system has no locks, nobody removes it either.
        flock(fd_, LOCK_EX | LOCK_NB);
    }
    ~TempFile() {
        if (fd_ >= 0)
            close(fd_);
        if (!placed_)
            unlink(path_.c_str());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    int fd() const { return fd_; }

    // Closes the synced file and renames it over target.
    void placeAt(const std::string& target) {
        int fd = fd_;
        fd_ = -1;
        if (close(fd) != 0)
            throwLastIoError();
        if (rename(path_.c_str(), target.c_str()) != 0)
            throwLastIoError();
        placed_ = true;
        syncFolderAfterRename(folder_);
    }

private:
    std::string folder_;
    std::string path_;
    int fd_ = -1;
    bool placed_ = false;
};

} // namespace

ExclusiveFile::ExclusiveFile(const std::string& name, IfMissing ifMissing)
    : name_(name),
      handle_(openLocked(name, O_RDWR | O_CLOEXEC | (ifMissing == IfMissing::Create ? O_CREAT : 0),
                         LOCK_EX)) {
    try {
        stamp_ = stampOf(static_cast<int>(handle_));
    } catch (...) {
        close(static_cast<int>(handle_)); // and the error goes on to the caller
        throw;
    }
    size_ = stamp_->size;
}

bool ExclusiveFile::unchangedSinceOpened() const {
    const int fd = static_cast<int>(handle_);
    return stampOf(fd) == *stamp_ && stillNamed(fd, name_);
}

ExclusiveFile::~ExclusiveFile() {
    close(static_cast<int>(handle_));
}

std::size_t ExclusiveFile::readAt(std::uint64_t offset, char* buffer, std::size_t n) {
    for (;;) {
        ssize_t got = pread(static_cast<int>(handle_), buffer, n, static_cast<off_t>(offset));
        if (got >= 0)
            return static_cast<std::size_t>(got);
        if (errno != EINTR)
            throwLastIoError();
    }
}

std::string ExclusiveFile::readAll() {
    struct stat st;
    if (fstat(static_cast<int>(handle_), &st) != 0)
        throwLastIoError();
    std::string data(static_cast<std::size_t>(st.st_size) + 1, '\0');
    std::size_t used = 0;
    for (;;) {
        if (used == data.size())
            data.resize(data.size() * 2);
        std::size_t got = readAt(used, data.data() + used, data.size() - used);
        if (got == 0)
            break;
        used += got;
    }
    data.resize(used);
    return data;
}

bool ExclusiveFile::appendWithinPage(std::string_view data) {
    // The smallest page there is: what lies within one of these lies within
    // one page of any size.
    constexpr std::size_t kPage = 4096;
    const int fd = static_cast<int>(handle_);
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

namespace {

// Gives the file the owner and group of like, or the group alone, as far as
// the process may: root keeps a list its user's, a user in the list's group
// keeps that group. What the process may not do is no error.
void giveOwner(int fd, const struct stat& like) {
    struct stat st;
    if (fstat(fd, &st) != 0)
        throwLastIoError();
    if (st.st_uid == like.st_uid && st.st_gid == like.st_gid)
        return;
    if (fchown(fd, like.st_uid, like.st_gid) == 0)
        return;
    if (errno == EPERM && st.st_gid != like.st_gid &&
        fchown(fd, static_cast<uid_t>(-1), like.st_gid) == 0)
        return;
    if (errno != EPERM && errno != EINVAL)
        throwLastIoError();
}

// How the new file of a rewrite takes after the file it replaces.
struct TakeAfter {
    const struct stat* like = nullptr; // its mode; none: the new file stays 0600
    bool owner = false;                // its owner and group as well
};

// Writes content to a new file beside target and renames it over target's
// name itself (a link there is replaced, not followed). The new file can be
// read by its owner only until its content is whole; then it gets its
// owner, group and mode, is synced and renamed. When stillValid says no just
// before the rename, nothing is replaced and the answer is false.
bool placeNewFile(const std::string& target, std::span<const FilePiece> content,
                  TakeAfter takeAfter, const std::function<bool()>& stillValid = {},
                  std::optional<FileStamp>* placed = nullptr) {
    TempFile temp(target);
    off_t at = 0;
    for (const FilePiece& piece : content) {
        if (piece.from) {
            copyRange(static_cast<int>(piece.handle()), piece.offset, piece.length, temp.fd(), at);
            at += static_cast<off_t>(piece.length);
        } else {
            writeAllAt(temp.fd(), piece.bytes, at);
            at += static_cast<off_t>(piece.bytes.size());
        }
    }
    if (takeAfter.like) {
        if (takeAfter.owner)
            giveOwner(temp.fd(), *takeAfter.like);
        if (fchmod(temp.fd(), takeAfter.like->st_mode & 07777) != 0)
            throwLastIoError();
    }
    syncOrThrow(temp.fd());
    if (stillValid && !stillValid())
        return false;
    // Its last change was its last write: the rename and the owner and
    // mode given to it leave that time as it is.
    if (placed)
        *placed = stampOf(temp.fd());
    temp.placeAt(target);
    return true;
}

} // namespace

bool replaceFileAtomically(const std::string& name, std::span<const FilePiece> content,
                           const std::string& permissionsFrom,
                           const std::function<bool()>& stillValid,
                           std::optional<FileStamp>* placed) {
    const std::string target = followLinks(name);
    struct stat st;
    TakeAfter takeAfter;
    if (stat(target.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode))
            throw IoError(kAccessDenied);
        takeAfter = {&st, true};
    } else if (!permissionsFrom.empty() && stat(permissionsFrom.c_str(), &st) == 0) {
        takeAfter = {&st, false};
    }
    return placeNewFile(target, content, takeAfter, stillValid, placed);
}

// A copy puts a plain file at its own name. What stands there is looked at,
// not followed: a link there is replaced by the copy and what it points to
// is left alone, whatever it is. A regular file there keeps its owner, group
// and mode, and one its owner may not write (no write bit for the owner) is
// not replaced; a folder there stays. A new copy takes the mode of
// permissionsFrom, writable by its owner: the program makes no copy it would
// then refuse to replace.
void writeCopyAtomically(const std::string& destination, std::span<const FilePiece> content,
                         const std::string& permissionsFrom) {
    struct stat existing;
    const bool standing = lstat(destination.c_str(), &existing) == 0;
    if (standing && S_ISDIR(existing.st_mode))
        throw IoError(kAccessDenied);
    if (standing && S_ISREG(existing.st_mode) && !(existing.st_mode & S_IWUSR))
        throw IoError(kAccessDenied);
    struct stat model;
    TakeAfter takeAfter;
    if (standing && S_ISREG(existing.st_mode)) {
        takeAfter = {&existing, true};
    } else if (stat(permissionsFrom.c_str(), &model) == 0) {
        model.st_mode |= S_IWUSR;
        takeAfter = {&model, false};
    }
    placeNewFile(destination, content, takeAfter);
}

namespace {

// Whether destination, as it stands, would come out of writeCopyAtomically
// with the owner, group and mode that the file held has.
bool copyWouldLookLike(const struct stat& held, const std::string& destination) {
    struct stat existing;
    if (lstat(destination.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
        return (existing.st_mode & S_IWUSR) && existing.st_uid == held.st_uid &&
               existing.st_gid == held.st_gid &&
               (existing.st_mode & 07777) == (held.st_mode & 07777);
    if (lstat(destination.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode))
        return false;
    // A new copy: this process's, with the file's mode and its owner's write
    // bit.
    return (held.st_mode & S_IWUSR) && held.st_uid == geteuid() && held.st_gid == getegid();
}

} // namespace

bool linkHeldFileAs(const ExclusiveFile& file, const std::string& destination) {
    const int fd = static_cast<int>(file.handle_);
    struct stat held;
    if (fstat(fd, &held) != 0)
        throwLastIoError();
    // A file with a name elsewhere may change there, and the copy with it.
    if (held.st_nlink != 1 || !copyWouldLookLike(held, destination))
        return false;
    const TempPlace place = tempPlaceFor(destination);
    // A name a killed writer left there, as in TempFile.
    removeStaleTemps(place);
    const std::string source = followLinks(file.name_);
    std::string temp;
    for (int attempt = 0;; ++attempt) {
        temp = nextTempName(place);
        if (link(source.c_str(), temp.c_str()) == 0)
            break;
        // EPERM, EXDEV, EMLINK, EOPNOTSUPP...: a copy does it.
        if (errno != EEXIST || attempt == 100)
            return false;
    }
    struct stat linked;
    const bool same = lstat(temp.c_str(), &linked) == 0 && linked.st_dev == held.st_dev &&
                      linked.st_ino == held.st_ino;
    if (!same || rename(temp.c_str(), destination.c_str()) != 0) {
        unlink(temp.c_str());
        return false;
    }
    syncFolderAfterRename(place.folder.empty() ? "." : place.folder);
    return true;
}

void copyFileAtomically(const std::string& source, const std::string& destination) {
    writeCopyAtomically(destination, readWholeFile(source), source);
}

} // namespace limvar
