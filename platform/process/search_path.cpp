/*
 * Splits a list at kListSeparator and keeps what absoluteFolder accepts.
 */
#include "platform/process/search_path.h"

namespace limvar {

std::vector<std::string> absoluteFolders(const std::string& list) {
    std::vector<std::string> folders;
    std::size_t start = 0;
    // The <= bound gives a trailing separator its empty last element: "/a:" yields "/a" then "".
    while (start <= list.size()) {
        std::size_t end = list.find(kListSeparator, start);
        if (end == std::string::npos)
            end = list.size();
        if (auto folder = absoluteFolder(std::string_view(list).substr(start, end - start)))
            folders.push_back(std::move(*folder));
        start = end + 1;
    }
    return folders;
}

} // namespace limvar
