/*
 * Finds the executable through the /proc/self/exe link and derives the library folders from its
 * folder. The second folder can be moved by defining LIMVAR_PRIVATE_LIBDIR_FROM_BINDIR at build
 * time.
 */
#include "platform/process/program_folder.h"

#include <climits>
#include <unistd.h>

#ifndef LIMVAR_PRIVATE_LIBDIR_FROM_BINDIR
#define LIMVAR_PRIVATE_LIBDIR_FROM_BINDIR "../lib/limvar"
#endif

namespace limvar {

std::string programFolder() {
    char path[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path);
    // readlink adds no terminator, and a result that fills the whole buffer may be cut short, so
    // it counts as unknown.
    if (n <= 0 || static_cast<std::size_t>(n) >= sizeof path)
        return {};
    std::string exe(path, static_cast<std::size_t>(n));
    std::size_t slash = exe.rfind('/');
    if (slash == std::string::npos)
        return {};
    return slash == 0 ? std::string("/") : exe.substr(0, slash);
}

std::vector<std::string> privateLibraryFolders() {
    std::string own = programFolder();
    if (own.empty())
        return {};
    if (own.back() != '/')
        own += '/';
    return {own.substr(0, own.size() - 1), own + LIMVAR_PRIVATE_LIBDIR_FROM_BINDIR};
}

} // namespace limvar
