/*
 * Applies the absolute-folder rule to POSIX lists. PATH is read with getenv and cut to its
 * absolute elements, and findOnPath searches those for an executable regular file.
 * environmentForChild copies environ with PATH and LD_LIBRARY_PATH filtered the same way.
 */
#include "platform/process/search_path_posix.h"

#include "platform/files/file_access.h"

#include <cstdlib>
#include <cstring>
#include <unistd.h>

extern char** environ;

namespace limvar {

std::string joinedPath(const std::string& folder, const std::string& name) {
    // folder must not be empty, as back() needs a character. absoluteFolder only yields elements
    // starting with "/".
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::optional<std::string> absoluteFolder(std::string_view element) {
    if (element.empty() || element.front() != '/')
        return std::nullopt;
    return std::string(element);
}

std::vector<std::string> pathFolders() {
    const char* path = std::getenv("PATH");
    return absoluteFolders(path ? path : "");
}

std::optional<std::string> withoutRelativeFolders(const char* list) {
    if (!list)
        return std::nullopt;
    std::string kept;
    for (const std::string& folder : absoluteFolders(list)) {
        if (!kept.empty())
            kept += kListSeparator;
        kept += folder;
    }
    return kept;
}

std::string findOnPath(const std::string& name) {
    // A name holding a slash is a path rather than a PATH lookup, so nothing is found for it here.
    if (name.empty() || name.find('/') != std::string::npos)
        return {};
    for (const std::string& folder : pathFolders()) {
        std::string candidate = joinedPath(folder, name);
        if (entryKind(candidate) == EntryKind::File && access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

std::vector<std::string> environmentForChild() {
    std::vector<std::string> out;
    // environ itself is checked for null before the walk to its terminating null entry.
    for (char** entry = environ; entry && *entry; ++entry) {
        const char* equals = std::strchr(*entry, '=');
        if (!equals)
            continue;
        std::string name(*entry, static_cast<std::size_t>(equals - *entry));
        if (name == "PATH" || name == "LD_LIBRARY_PATH") {
            // An empty PATH would itself mean the current folder: a list with
            // nothing left goes, and the child takes its default.
            std::string kept = *withoutRelativeFolders(equals + 1);
            if (!kept.empty())
                out.push_back(name + "=" + kept);
        } else {
            out.emplace_back(*entry);
        }
    }
    return out;
}

} // namespace limvar
