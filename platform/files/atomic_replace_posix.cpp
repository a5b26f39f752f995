// Rewrites and copies that replace a file atomically: the new content in a
// temporary file beside it, given the old file's owner and mode, synced and
// renamed over the name.
#include "platform/files/file_access.h"

#include "platform/files/file_write_posix.h"
#include "platform/files/free_name.h"
#include "platform/files/temp_file_posix.h"
#include "platform/system/io_error.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace limvar {

namespace {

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

// Writes content to the new file. It can be read by its owner only until
// its content is whole; then it gets its owner, group and mode, and is
// synced.
void fill(const TempFile& temp, std::span<const FilePiece> content, TakeAfter takeAfter) {
    off_t at = 0;
    for (const FilePiece& piece : content) {
        if (piece.from) {
            copyRange(piece.handle().get(), piece.offset, piece.length, temp.fd(), at);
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
}

// Writes content to a new file beside target and renames it over target's
// name itself (a link there is replaced, not followed). When stillValid says
// no just before the rename, nothing is replaced and the answer is false.
// placed, when given, gets the new file's state as it takes the name.
bool placeNewFile(const std::string& target, std::span<const FilePiece> content,
                  TakeAfter takeAfter, const std::function<bool()>& stillValid = {},
                  std::optional<FileStamp>* placed = nullptr) {
    TempFile temp(target);
    fill(temp, content, takeAfter);
    if (stillValid && !stillValid())
        return false;
    // Its state as it stands under the name: the rename changes its status
    // time, so the state is read after it, through a second descriptor.
    FileHandle kept(placed ? dup(temp.fd()) : -1);
    if (placed && !kept.isOpen())
        throwLastIoError();
    temp.placeAt(target);
    if (placed)
        *placed = kept.stamp();
    return true;
}

// How a new copy takes after permissionsFrom: its mode, writable by its
// owner, so that the program makes no copy it would then refuse to replace.
struct CopyModel {
    struct stat st;
    TakeAfter takeAfter;
    explicit CopyModel(const std::string& permissionsFrom) {
        if (stat(permissionsFrom.c_str(), &st) == 0) {
            st.st_mode |= S_IWUSR;
            takeAfter = {&st, false};
        }
    }
    CopyModel(const CopyModel&) = delete;
    CopyModel& operator=(const CopyModel&) = delete;
};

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
// not replaced; a folder, a device, a FIFO or a socket there stays. A new
// copy takes after permissionsFrom (see CopyModel).
void writeCopyAtomically(const std::string& destination, std::span<const FilePiece> content,
                         const std::string& permissionsFrom) {
    struct stat existing;
    const bool standing = lstat(destination.c_str(), &existing) == 0;
    if (standing && !S_ISREG(existing.st_mode) && !S_ISLNK(existing.st_mode))
        throw IoError(kAccessDenied);
    if (standing && S_ISREG(existing.st_mode) && !(existing.st_mode & S_IWUSR))
        throw IoError(kAccessDenied);
    const CopyModel model(permissionsFrom);
    placeNewFile(destination, content,
                 standing && S_ISREG(existing.st_mode) ? TakeAfter{&existing, true}
                                                       : model.takeAfter);
}

std::string writeCopyAtFreeName(const std::function<std::string(int)>& names,
                                std::span<const FilePiece> content,
                                const std::string& permissionsFrom) {
    const CopyModel model(permissionsFrom);
    TempFile temp(names(1));
    fill(temp, content, model.takeAfter);
    return placeAtFreeName(names, [&](const std::string& name) { return temp.placeIfFree(name); });
}

namespace {

// Whether destination, as it stands, would come out of writeCopyAtomically
// with the owner, group and mode that the file held has.
bool copyWouldLookLike(const struct stat& held, const std::string& destination) {
    struct stat existing;
    const bool standing = lstat(destination.c_str(), &existing) == 0;
    if (standing && S_ISREG(existing.st_mode))
        return (existing.st_mode & S_IWUSR) && existing.st_uid == held.st_uid &&
               existing.st_gid == held.st_gid &&
               (existing.st_mode & 07777) == (held.st_mode & 07777);
    // A folder, a device, a FIFO or a socket: no copy replaces it.
    if (standing && !S_ISLNK(existing.st_mode))
        return false;
    // A new copy: this process's, with the file's mode and its owner's write
    // bit.
    return (held.st_mode & S_IWUSR) && held.st_uid == geteuid() && held.st_gid == getegid();
}

} // namespace

namespace {

// A write lease on the file is granted only while no other descriptor has it
// open (another program's included): then nobody can write to the old file
// through a descriptor opened before the delete. An open by another program
// while the lease is held waits for its release, a few microseconds later.
// The kernel tells the holder of such an open with SIGIO, which by default
// ends the process: the program has no use for the signal, and lets the
// lease go a moment later anyway, so it is ignored from the first lease on.
class WriteLease {
public:
    explicit WriteLease(int fd) : fd_(fd) {
#ifdef F_SETLEASE
        static const bool sigioIgnored = [] {
            struct sigaction current {};
            if (sigaction(SIGIO, nullptr, &current) != 0)
                return false;
            return current.sa_handler != SIG_DFL || std::signal(SIGIO, SIG_IGN) != SIG_ERR;
        }();
        held_ = sigioIgnored && fcntl(fd_, F_SETLEASE, F_WRLCK) == 0;
#endif
    }
    ~WriteLease() {
#ifdef F_SETLEASE
        if (held_)
            fcntl(fd_, F_SETLEASE, F_UNLCK);
#endif
    }
    WriteLease(const WriteLease&) = delete;
    WriteLease& operator=(const WriteLease&) = delete;
    bool held() const {
        return held_;
    }

private:
    int fd_;
    bool held_ = false;
};

} // namespace

bool linkHeldFileAs(ExclusiveFile& file, const std::string& destination) {
    struct stat held;
    if (fstat(file.handle_.get(), &held) != 0)
        throwLastIoError();
    // A file with a name elsewhere may change there, and the copy with it.
    if (held.st_nlink != 1 || !copyWouldLookLike(held, destination))
        return false;
    // So may a file another program holds open.
    const WriteLease lease(file.handle_.get());
    if (!lease.held())
        return false;
    const std::optional<FileStamp> before = file.handle_.stamp();
    const std::string temp = linkBeside(destination, followLinks(file.name_));
    if (temp.empty())
        return false;
    struct stat linked;
    const bool same = lstat(temp.c_str(), &linked) == 0 && linked.st_dev == held.st_dev &&
                      linked.st_ino == held.st_ino;
    if (!same || rename(temp.c_str(), destination.c_str()) != 0) {
        unlink(temp.c_str());
        return false;
    }
    syncFolderOf(destination);
    // The link moved the file's status time; what else the file was is
    // still what the rewrite checks against.
    std::optional<FileStamp> now = file.handle_.stamp();
    if (before == file.expected_ && now && before) {
        FileStamp onlyStatus = *before;
        onlyStatus.statusSeconds = now->statusSeconds;
        onlyStatus.statusNanoseconds = now->statusNanoseconds;
        if (onlyStatus == *now)
            file.expected_ = now;
    }
    return true;
}

} // namespace limvar
