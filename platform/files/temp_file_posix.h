// The temporary file a rewrite writes its new content to, beside the file it
// replaces (POSIX side, inside the platform files only).
#pragma once

#include "platform/files/file_handle.h"

#include <string>

namespace limvar {

// Gives the file at source a second name beside target, named as a
// TempFile's is (what a dead writer left there cleared first): that name,
// or empty when the system makes no such link (another file system, one
// without hard links).
std::string linkBeside(const std::string& target, const std::string& source);

// Puts a rename over target on disk now (see TempFile::placeAt).
void syncFolderOf(const std::string& target);

// A temporary file beside the target that is removed again unless it was
// renamed into place. Its name: "." and the target's name and ".", then the
// writer's pid, "-" and a count. It is held under a flock() lock from the
// moment it is made until it has its place or is gone, which tells that its
// writer is alive (see removeLeftTemporaries). Temporary files that earlier
// writers of the same target left behind are cleared away first.
class TempFile {
public:
    explicit TempFile(const std::string& target);
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    int fd() const { return file_.get(); }
    std::optional<FileStamp> stamp() const { return file_.stamp(); }

    // Renames the synced file over target, then closes it.
    void placeAt(const std::string& target);
    // Gives the synced file the name target where nothing stands there
    // (false, and the file stays where it is, otherwise), then closes it.
    bool placeIfFree(const std::string& target);

private:
    std::string folder_;
    std::string path_;
    FileHandle file_;
    bool placed_ = false;
};

} // namespace limvar
