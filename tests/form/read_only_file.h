// Makes a file read-only as a user meets it, for as long as the object
// lives: on Linux mode 0444, seen with an ordinary user's rights also when
// the tests run as root; on Windows the read-only attribute. The folder's
// removal makes it writable again.
#pragma once

#include "tests/support/temp_dir.h"

#include <filesystem>
#include <string>

#ifndef _WIN32
#include "tests/support/file_permissions.h"
#endif

class ReadOnlyFile {
public:
    explicit ReadOnlyFile(const std::string& name) {
        using std::filesystem::perms;
        std::filesystem::permissions(fsPath(name),
                                     perms::owner_read | perms::group_read | perms::others_read);
    }

private:
#ifndef _WIN32
    ObeyFilePermissions asAUser_;
#endif
};
