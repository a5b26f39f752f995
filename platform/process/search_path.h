// The search lists of the environment (PATH; on POSIX LD_LIBRARY_PATH too)
// as this program uses them: an empty element, "." or any other relative
// folder (on Windows also a drive-relative "C:bin") would mean a folder
// taken from the current one, where the list file and whatever else a user
// or a download put there live, so such elements are passed by.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace limvar {

// What separates the folders of a list.
#ifdef _WIN32
inline constexpr char kListSeparator = ';';
#else
inline constexpr char kListSeparator = ':';
#endif

// The name in the folder (not empty), with one separator between them.
std::string joinedPath(const std::string& folder, const std::string& name);

// The absolute folders of a list, in order.
std::vector<std::string> absoluteFolders(const std::string& list);

// The folder one element of a list names, when it is absolute: on POSIX one
// that starts with "/"; on Windows one with a drive and its root ("C:\bin")
// or a server's share ("\\server\share"), quotes around it taken off.
std::optional<std::string> absoluteFolder(std::string_view element);

// The absolute folders of PATH, in order.
std::vector<std::string> pathFolders();

} // namespace limvar
