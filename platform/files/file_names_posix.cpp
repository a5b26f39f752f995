// What stands at a name, and the entry a name means in any letter case.
#include "platform/files/file_access.h"

#include "platform/system/ascii_case.h"

#include <algorithm>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>
#include <vector>

namespace limvar {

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

std::optional<FileId> fileIdAt(const std::string& name) {
    struct stat st;
    if (stat(name.c_str(), &st) != 0)
        return std::nullopt;
    return FileId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

bool copyMayReplace(const std::string& name) {
    struct stat st;
    // lstat looks at the entry itself, so a symbolic link counts even when it points at a folder;
    // a name lstat cannot see counts too.
    return lstat(name.c_str(), &st) != 0 || S_ISREG(st.st_mode) || S_ISLNK(st.st_mode);
}

std::string resolveName(const std::string& name) {
    // Only a bare name in the current folder at which stat finds nothing is looked up in other
    // letter cases.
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
    // Sorted so that readdir's order does not decide: the first regular file wins, else the first
    // match; for Readme with README and readme both files, README comes back, as R sorts before r.
    std::sort(matches.begin(), matches.end());
    for (const auto& m : matches)
        if (entryKind(m) == EntryKind::File)
            return m;
    return matches.empty() ? name : matches.front();
}

} // namespace limvar
