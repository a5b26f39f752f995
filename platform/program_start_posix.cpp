/*
 * Finds a program by name and starts it detached on POSIX. findProgram tries, in order, a name
 * holding a slash as given, the name resolved in the current directory, the executable's own
 * folder and PATH's absolute folders. startProgram runs the file found, through wine from PATH
 * when it begins with MZ.
 */
#include "platform/program_start.h"

#include "platform/file_access.h"
#include "platform/process.h"
#include "platform/program_folder.h"
#include "platform/search_path.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace limvar {

namespace {

std::string joined(const std::string& folder, const std::string& name) {
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

bool isWindowsProgram(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char magic[2] = {};
    ssize_t got = read(fd, magic, sizeof magic);
    close(fd);
    return got == 2 && magic[0] == 'M' && magic[1] == 'Z';
}

// A regular file that exec can run, or a Windows program for wine.
bool isStartable(const std::string& path) {
    if (entryKind(path) != EntryKind::File)
        return false;
    return access(path.c_str(), X_OK) == 0 || isWindowsProgram(path);
}

std::string inCurrentDirectory(const std::string& name) {
    std::vector<char> cwd(4096);
    while (!getcwd(cwd.data(), cwd.size())) {
        if (errno != ERANGE)
            return "./" + name;
        cwd.resize(cwd.size() * 2);
    }
    return joined(cwd.data(), name);
}

} // namespace

std::string findProgram(const std::string& name) {
    if (name.empty())
        return {};
    // A path is checked and returned unchanged, relative or not; it is never searched for.
    if (name.find('/') != std::string::npos)
        return isStartable(name) ? name : std::string();
    // resolveName gives the name as spelled on disk, and inCurrentDirectory turns it into a full
    // path when getcwd succeeds.
    std::string here = resolveName(name);
    if (isStartable(here))
        return inCurrentDirectory(here);
    std::string own = programFolder();
    if (!own.empty() && isStartable(joined(own, name)))
        return joined(own, name);
    // PATH's absolute folders: an empty or relative element would be the
    // current folder again, or one below it.
    const char* path = std::getenv("PATH");
    for (const std::string& folder : absoluteFolders(path ? path : "")) {
        std::string candidate = joined(folder, name);
        if (isStartable(candidate))
            return candidate;
    }
    return {};
}

bool startProgram(const std::string& name) {
    std::string file = findProgram(name);
    if (file.empty())
        return false;
    // A Windows program found on disk still needs wine: without wine on PATH nothing starts and
    // false comes back.
    if (isWindowsProgram(file)) {
        std::string wine = findOnPath("wine");
        return !wine.empty() && spawnDetached({wine, file});
    }
    return spawnDetached({file});
}

} // namespace limvar
