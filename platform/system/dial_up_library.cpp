/*
 * Joins the platform's library file name onto each of its search folders, keeping their order; no
 * folders gives an empty list.
 */
#include "platform/system/dial_up_library.h"
#include "platform/system/dial_up_library_side.h"

#include "platform/process/search_path.h"

namespace limvar {

std::vector<std::string> dialUpLibraryCandidates() {
    std::vector<std::string> candidates;
    for (const std::string& folder : dialUpLibraryFolders())
        candidates.push_back(joinedPath(folder, dialUpLibraryName()));
    return candidates;
}

} // namespace limvar
