#include "platform/data_folder.h"

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace limvar {

namespace {

bool isDirectory(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Creates each missing folder on the way to path, as `mkdir -p` does.
bool makeParents(const std::string& path) {
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

} // namespace

std::string dataFolderPath() {
    // A relative $XDG_DATA_HOME is no folder of the user's: it is passed over,
    // as the desktop's own programs do.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/')
        return std::string(xdg) + "/limvar";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return std::string(home) + "/.local/share/limvar";
    return {};
}

void enterDataFolder() {
    const std::string folder = dataFolderPath();
    const bool there = !folder.empty() &&
                       (isDirectory(folder) ||
                        (makeParents(folder) && (::mkdir(folder.c_str(), 0700) == 0 ||
                                                 (errno == EEXIST && isDirectory(folder)))));
    if (!there || ::chdir(folder.c_str()) != 0)
        throw std::runtime_error("Не удалось открыть папку " + folder);
}

} // namespace limvar
