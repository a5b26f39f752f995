// Temporary files of rewrites: made private beside their target, renamed
// into place and the folder synced, or removed; the ones a dead writer left
// behind cleared away.
#include "platform/files/temp_file_posix.h"

#include "platform/files/file_access.h"
#include "platform/system/io_error.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace limvar {

namespace {

// Where a temporary file for target goes, and the start of its name: the
// target's folder ("" for the current one), then "." and the target's name
// and ".", then the writer's pid, "-" and a count.
struct TempPlace {
    std::string folder;
    std::string name; // the target's, in the folder
    std::string stem;
};

TempPlace tempPlaceFor(const std::string& target) {
    const std::size_t slash = target.rfind('/');
    TempPlace place;
    place.folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    place.name = slash == std::string::npos ? target : target.substr(slash + 1);
    place.stem = "." + place.name + ".";
    return place;
}

// What a dead writer left for the same target goes first.
void removeLeftForTarget(const TempPlace& place) {
    removeLeftTemporaries(place.folder,
                          [&](std::string_view target) { return target == place.name; });
}

// The name of the file a temporary file of ours was made for: what stands
// between the first "." and the last ".", when the name goes on with the
// writer's pid, "-" and a count after that.
std::optional<std::string_view> tempTarget(std::string_view name) {
    auto digits = [](std::string_view part) {
        return !part.empty() &&
               std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    const std::size_t dot = name.rfind('.');
    if (!name.starts_with('.') || dot == std::string_view::npos || dot < 2)
        return std::nullopt;
    const std::string_view writer = name.substr(dot + 1);
    const std::size_t dash = writer.find('-');
    if (dash == std::string_view::npos || !digits(writer.substr(0, dash)) ||
        !digits(writer.substr(dash + 1)))
        return std::nullopt;
    return name.substr(1, dot - 1);
}

// Takes the writer's lock on a temporary file just made at path: true when
// it is held and the name still names the file. A cleaner that came between
// the open and the lock found the file unheld and takes it away (it holds
// it locked until it is gone): false then, and the writer makes another.
// Where the file system has no locks, nobody removes the file either.
bool lockAsWriter(int fd, const std::string& path) {
    if (flock(fd, LOCK_EX | LOCK_NB) != 0)
        return errno != EWOULDBLOCK;
    struct stat opened, named;
    return fstat(fd, &opened) == 0 && lstat(path.c_str(), &named) == 0 &&
           opened.st_ino == named.st_ino && opened.st_dev == named.st_dev;
}

// Puts a rename that has taken place on disk now. The rename stands, and
// everyone sees the new file, whatever happens here: a folder that cannot be
// opened (mode 0300) or synced (some file systems cannot) has the new name
// written out at the file system's next sync instead, and the command that
// renamed has done its work all the same.
void syncFolderAfterRename(const std::string& folder) {
    const FileHandle dir(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.isOpen())
        fsync(dir.get());
}

// A name for a new temporary file there; the next call gives another.
std::string nextTempName(const TempPlace& place) {
    static unsigned counter = 0;
    return place.folder + place.stem + std::to_string(getpid()) + "-" + std::to_string(++counter);
}

} // namespace

// A writer that dies before it renames its temporary file into place (a
// crash, a kill, a power cut) leaves that file behind; nothing is lost with
// it, as the rewrite or copy it was for never took place. A writer holds
// its lock from the file's making (see lockAsWriter) until it is renamed or
// removed, and a link that a backup makes (linkBeside) is a second name of
// the list file, which the writer holds locked meanwhile: a file that the
// cleaner can lock is no live writer's. The cleaner holds the lock while it
// checks that the name still names the file it opened and removes it.
void removeLeftTemporaries(const std::string& folder,
                           const std::function<bool(std::string_view target)>& isTarget) {
    std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.empty() ? "." : folder.c_str()),
                                            closedir);
    if (!dir)
        return;
    const int at = dirfd(dir.get());
    while (dirent* e = readdir(dir.get())) {
        const std::optional<std::string_view> target = tempTarget(e->d_name);
        if (!target || !isTarget(*target))
            continue;
        const FileHandle file(
            openat(at, e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        if (!file.isOpen())
            continue;
        struct stat opened, named;
        if (fstat(file.get(), &opened) == 0 && S_ISREG(opened.st_mode) &&
            flock(file.get(), LOCK_EX | LOCK_NB) == 0 &&
            fstatat(at, e->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_ino == opened.st_ino && named.st_dev == opened.st_dev)
            unlinkat(at, e->d_name, 0);
    }
}

std::string linkBeside(const std::string& target, const std::string& source) {
    const TempPlace place = tempPlaceFor(target);
    // A name a killed writer left there, as for a TempFile.
    removeLeftForTarget(place);
    for (int attempt = 0;; ++attempt) {
        std::string temp = nextTempName(place);
        if (link(source.c_str(), temp.c_str()) == 0)
            return temp;
        // EPERM, EXDEV, EMLINK, EOPNOTSUPP...: no second name here.
        if (errno != EEXIST || attempt == 100)
            return {};
    }
}

void syncFolderOf(const std::string& target) {
    const TempPlace place = tempPlaceFor(target);
    syncFolderAfterRename(place.folder.empty() ? "." : place.folder);
}

TempFile::TempFile(const std::string& target) {
    const TempPlace place = tempPlaceFor(target);
    folder_ = place.folder.empty() ? "." : place.folder;
    removeLeftForTarget(place);
    for (int attempt = 0;; ++attempt) {
        path_ = nextTempName(place);
        // Private while it is written: the target's mode comes just before
        // the rename (see placeNewFile).
        FileHandle file(open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (!file.isOpen() && errno != EEXIST)
            throwLastIoError();
        if (file.isOpen() && lockAsWriter(file.get(), path_)) {
            file_ = std::move(file);
            return;
        }
        if (attempt == 100 && !file.isOpen())
            throwLastIoError(); // names taken
        if (attempt == 100)
            throw IoError(kSharingViolation); // never let hold its own file
    }
}

// Removed while it is still held, so that no cleaner finds it unheld.
TempFile::~TempFile() {
    if (!placed_)
        unlink(path_.c_str());
}

// The file is let go once it has its name (it was synced, so that closing it
// has nothing left to fail on): until then its lock tells that it is being
// written.
void TempFile::placeAt(const std::string& target) {
    if (rename(path_.c_str(), target.c_str()) != 0)
        throwLastIoError();
    placed_ = true;
    file_.reset();
    syncFolderAfterRename(folder_);
}

namespace {

// Renames from to to when nothing stands at to; false, and nothing changed,
// when something does.
bool renameIfFree(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EEXIST)
        return false;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        throwLastIoError();
    // A file system that cannot (NFS): a second name, which the system
    // makes only where nothing stands, then the first one goes.
    if (link(from.c_str(), to.c_str()) == 0) {
        unlink(from.c_str());
        return true;
    }
    if (errno == EEXIST)
        return false;
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS)
        throwLastIoError();
    // One without hard links either: the name is claimed by an empty file
    // that only one writer can make, then the copy is renamed over it.
    FileHandle claim(open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!claim.isOpen() && errno == EEXIST)
        return false;
    if (!claim.isOpen())
        throwLastIoError();
    claim.reset();
    if (rename(from.c_str(), to.c_str()) != 0) {
        const int err = errno;
        unlink(to.c_str());
        throw IoError(ioCodeFromErrno(err));
    }
    return true;
}

} // namespace

bool TempFile::placeIfFree(const std::string& target) {
    if (!renameIfFree(path_, target))
        return false;
    placed_ = true;
    file_.reset();
    syncFolderAfterRename(folder_);
    return true;
}

} // namespace limvar
