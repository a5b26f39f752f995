#include "platform/dial_up_library.h"

#include "platform/program_folder.h"

namespace limvar {

std::vector<std::string> dialUpLibraryCandidates() {
    const std::string name = "librasapi32.so";
    std::vector<std::string> candidates;
    for (const std::string& folder : privateLibraryFolders())
        candidates.push_back(folder == "/" ? folder + name : folder + "/" + name);
    // A bare name: dlopen looks on the library path, never in the current
    // directory.
    candidates.push_back(name);
    return candidates;
}

} // namespace limvar
