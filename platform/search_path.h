// The search lists of the environment (PATH, LD_LIBRARY_PATH) as this
// program uses them: an empty element, "." or any other relative folder
// would mean a folder taken from the current one, where the list file and
// whatever else a user or a download put there live, so such elements are
// passed by. POSIX only.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace limvar {

// The absolute folders of a colon-separated list, in order.
std::vector<std::string> absoluteFolders(const std::string& list);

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
