#include "platform/dial_up_library.h"

#include "platform/program_folder.h"

namespace limvar {

std::vector<std::string> dialUpLibraryCandidates() {
    // Full paths only: a bare name would make dlopen search LD_LIBRARY_PATH,
    // where an empty element means the current folder.
    const std::string name = "librasapi32.so";
    // Beside the program in a build tree; in the program's private library
    // folder when installed (bin/limvar, lib/limvar/librasapi32.so).
    std::vector<std::string> candidates;
    for (const std::string& folder : privateLibraryFolders())
        candidates.push_back(folder == "/" ? folder + name : folder + "/" + name);
    return candidates;
}

} // namespace limvar
