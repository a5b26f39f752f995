// Temporary files of rewrites: made private beside their target, renamed
// into place and the folder synced, or removed; the ones a dead writer left
// behind cleared away.
#include "platform/files/temp_file_posix.h"

#include "platform/system/io_error.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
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
        const FileHandle file(
            openat(at, e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (!file.isOpen())
            continue;
        struct stat opened, named;
        if (fstat(file.get(), &opened) == 0 && S_ISREG(opened.st_mode) &&
            opened.st_mtime <= now - kStaleTempSeconds &&
            flock(file.get(), LOCK_EX | LOCK_NB) == 0 &&
            fstatat(at, e->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_ino == opened.st_ino && named.st_dev == opened.st_dev)
            unlinkat(at, e->d_name, 0);
    }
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

std::string linkBeside(const std::string& target, const std::string& source) {
    const TempPlace place = tempPlaceFor(target);
    // A name a killed writer left there, as for a TempFile.
    removeStaleTemps(place);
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
    removeStaleTemps(place);
    for (int attempt = 0; !file_.isOpen(); ++attempt) {
        path_ = nextTempName(place);
        // Private while it is written: the target's mode comes just before
        // the rename (see placeNewFile).
        file_ = FileHandle(open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (!file_.isOpen() && (errno != EEXIST || attempt == 100))
            throwLastIoError();
    }
    // Marks the file as being written (see removeStaleTemps); where the file
    // system has no locks, nobody removes it either.
    flock(file_.get(), LOCK_EX | LOCK_NB);
}

TempFile::~TempFile() {
    file_.reset();
    if (!placed_)
        unlink(path_.c_str());
}

void TempFile::placeAt(const std::string& target) {
    file_.close();
    if (rename(path_.c_str(), target.c_str()) != 0)
        throwLastIoError();
    placed_ = true;
    syncFolderAfterRename(folder_);
}

} // namespace limvar
