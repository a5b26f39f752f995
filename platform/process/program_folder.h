// The folder that holds the running program's executable, and the folders
// its own libraries are looked for in.
#pragma once

#include <string>
#include <vector>

namespace limvar {

// The executable's folder, without a trailing separator (UTF-8 on Windows);
// empty when the system does not tell.
std::string programFolder();

// Where the program's own libraries stand (POSIX builds), in order: beside
// the executable (a build tree), then the private library folder of the
// installed layout, found relative to the executable (bin/../lib/limvar).
// Empty when the system does not tell the executable's folder.
std::vector<std::string> privateLibraryFolders();

} // namespace limvar
