/*
 * The POSIX side of finding and starting a program. Names holding a slash are taken as paths. A
 * file counts when exec may run it or when it begins with MZ, and such a Windows program is
 * started as wine's argument.
 */
#include "platform/process/program_start_side.h"

#include "platform/files/file_access.h"
#include "platform/files/file_handle.h"
#include "platform/process/process.h"
#include "platform/process/search_path_posix.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace limvar {

namespace {

bool isWindowsProgram(const std::string& path) {
    const FileHandle file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.isOpen())
        return false;
    char magic[2] = {};
    const ssize_t got = read(file.get(), magic, sizeof magic);
    // A read of fewer than two bytes, as from an empty file, is no Windows program.
    return got == 2 && magic[0] == 'M' && magic[1] == 'Z';
}

} // namespace

bool namesAFolder(const std::string& name) {
    return name.find('/') != std::string::npos;
}

bool isStartable(const std::string& path) {
    if (entryKind(path) != EntryKind::File)
        return false;
    return access(path.c_str(), X_OK) == 0 || isWindowsProgram(path);
}

std::string inCurrentDirectory(const std::string& name) {
    std::vector<char> cwd(4096);
    // getcwd fails with ERANGE when the buffer is too small, so the buffer doubles from 4096. Any
    // other failure falls back to a relative ./name.
    while (!getcwd(cwd.data(), cwd.size())) {
        if (errno != ERANGE)
            return "./" + name;
        cwd.resize(cwd.size() * 2);
    }
    return joinedPath(cwd.data(), name);
}

// A Windows program runs through wine from PATH, and not at all without it.
bool startFound(const std::string& file) {
    if (isWindowsProgram(file)) {
        const std::string wine = findOnPath("wine");
        return !wine.empty() && spawnDetached({wine, file});
    }
    return spawnDetached({file});
}

} // namespace limvar
