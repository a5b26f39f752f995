// What the POSIX side adds to the search lists, for starting programs
// without a shell (process_posix.cpp, program_start_posix.cpp); inside the
// platform files only.
#pragma once

#include "platform/process/search_path.h"

#include <optional>
#include <string>
#include <vector>

namespace limvar {

// The list without its relative elements; nothing when the list itself is
// not set.
std::optional<std::string> withoutRelativeFolders(const char* list);

// The first regular file that may be executed under this name in an
// absolute folder of PATH; empty when there is none.
std::string findOnPath(const std::string& name);

// The environment to start another program with: this process's, with
// PATH and LD_LIBRARY_PATH cut down to their absolute folders (left out when
// none is left), each entry "NAME=value".
std::vector<std::string> environmentForChild();

} // namespace limvar
