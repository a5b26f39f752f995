#include "platform/process/data_folder.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace limvar {

namespace {

[[noreturn]] void refuse(const std::string& why) {
    throw std::runtime_error(why);
}

// Creates each missing folder on the way to path, for its owner only.
void makeFolders(const std::string& path) {
    for (std::size_t at = path.find('/', 1);; at = path.find('/', at + 1)) {
        const std::string part = path.substr(0, at);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            refuse("Не удалось создать папку " + part);
        if (at == std::string::npos)
            return;
    }
}

// $variable, else below $HOME; a relative one is no folder of the user's and
// is passed over, as the desktop's own programs do.
std::string xdgFolder(const char* variable, const char* belowHome) {
    const char* xdg = std::getenv(variable);
    if (xdg && xdg[0] == '/')
        return xdg;
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return std::string(home) + belowHome;
    return {};
}

} // namespace

std::string dataFolderPath() {
    const std::string data = xdgFolder("XDG_DATA_HOME", "/.local/share");
    return data.empty() ? data : data + "/limvar";
}

std::string userFolder(UserFolder which) {
    return which == UserFolder::Configuration ? xdgFolder("XDG_CONFIG_HOME", "/.config")
                                              : std::string();
}

void enterDataFolder() {
    const std::string folder = dataFolderPath();
    if (folder.empty())
        refuse("Не задана домашняя папка (HOME)");
    makeFolders(folder);
    // Opened without following a link at its name, checked and entered
    // through the one descriptor: nothing can be put in its place between.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        struct stat st;
        if (::lstat(folder.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
            refuse("Папка " + folder + " — символическая ссылка; в ней программа не работает");
        refuse("Не удалось открыть папку " + folder);
    }
    struct stat st;
    std::string why;
    if (::fstat(fd, &st) != 0)
        why = "Не удалось открыть папку " + folder;
    else if (st.st_uid != ::geteuid())
        why = "Папка " + folder + " принадлежит другому пользователю; в ней программа не работает";
    else if (st.st_mode & (S_IWGRP | S_IWOTH))
        why = "В папку " + folder + " могут писать другие; в ней программа не работает";
    else if (::fchdir(fd) != 0)
        why = "Не удалось открыть папку " + folder;
    ::close(fd);
    if (!why.empty())
        refuse(why);
}

} // namespace limvar
