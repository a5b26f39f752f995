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

// Opens the name and takes a flock() lock on it. When another copy renamed a
// new file over the name while this one waited for the lock, the lock would
// guard a file nobody reads any more: the file that stands there now is
// opened and locked instead.
int openLocked(const std::string& name, int flags, int lockOperation) {
    const auto deadline = lockDeadline();
    for (;;) {
        int fd = open(name.c_str(), flags, 0666);
        if (fd < 0)
            throwLastIoError();
        try {
            struct stat st;
            if (fstat(fd, &st) != 0)
                throwLastIoError();
            if (S_ISDIR(st.st_mode))
                throw IoError(kAccessDenied);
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
            if (kind == EntryKind::Directory)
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
        static unsigned counter = 0;
        for (int attempt = 0; fd_ < 0; ++attempt) {
            path_ = place.folder + place.stem + std::to_string(getpid()) + "-" +
                    std::to_string(++counter);
            // 0666 less the umask, as any new file of the user's.
            fd_ = open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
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
    struct stat st;
    if (fstat(static_cast<int>(handle_), &st) != 0) {
        close(static_cast<int>(handle_));
        throwLastIoError();
    }
    size_ = static_cast<std::uint64_t>(st.st_size);
    changedSeconds_ = st.st_mtim.tv_sec;
    changedNanoseconds_ = st.st_mtim.tv_nsec;
}

bool ExclusiveFile::unchangedSinceOpened() const {
    const int fd = static_cast<int>(handle_);
    struct stat st;
    if (fstat(fd, &st) != 0)
        throwLastIoError();
    return static_cast<std::uint64_t>(st.st_size) == size_ &&
           st.st_mtim.tv_sec == changedSeconds_ && st.st_mtim.tv_nsec == changedNanoseconds_ &&
           stillNamed(fd, name_);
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

bool replaceFileAtomically(const std::string& name, std::string_view content,
                           const std::string& permissionsFrom,
                           const std::function<bool()>& stillValid) {
    const std::string target = followLinks(name);
    struct stat st;
    bool keepMode = false;
    if (stat(target.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            throw IoError(kAccessDenied);
        keepMode = true;
    } else if (!permissionsFrom.empty()) {
        keepMode = stat(permissionsFrom.c_str(), &st) == 0;
    }
    TempFile temp(target);
    if (keepMode && fchmod(temp.fd(), st.st_mode & 07777) != 0)
        throwLastIoError();
    writeAllAt(temp.fd(), content, 0);
    syncOrThrow(temp.fd());
    if (stillValid && !stillValid())
        return false;
    temp.placeAt(target);
    return true;
}

void writeCopyAtomically(const std::string& destination, std::string_view content,
                         const std::string& permissionsFrom) {
    replaceFileAtomically(destination, content, permissionsFrom);
}

void copyFileAtomically(const std::string& source, const std::string& destination) {
    writeCopyAtomically(destination, readWholeFile(source), source);
}

} // namespace limvar
