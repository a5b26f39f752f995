// What each side gives the dial-up library's search
// (dial_up_library_posix.cpp, dial_up_library_win32.cpp); inside the
// platform files only.
#pragma once

#include <string>
#include <vector>

namespace limvar {

// The library's file name, and the folders it is
// looked for in, in order.
std::string dialUpLibraryName();
std::vector<std::string> dialUpLibraryFolders();

} // namespace limvar
