// The temporary file a rewrite writes its new content to, beside the file it
// replaces (POSIX side, inside the platform files only).
#pragma once

#include "platform/file_handle.h"

#include <string>

namespace limvar {

// A temporary file beside the target that is removed again unless it was
// renamed into place. Its name: "." and the target's name and ".", then the
// writer's pid, "-" and a count. Temporary files that earlier writers left
// behind are cleared away first.
class TempFile {
public:
    explicit TempFile(const std::string& target);
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    int fd() const { return file_.get(); }

    // Closes the synced file and renames it over target.
    void placeAt(const std::string& target);

private:
    std::string folder_;
    std::string path_;
    FileHandle file_;
    bool placed_ = false;
};

} // namespace limvar
