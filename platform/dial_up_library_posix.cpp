#include "platform/dial_up_library.h"

#include "platform/program_folder.h"

namespace limvar {

std::vector<std::string> dialUpLibraryCandidates() {
    const std::string name = "librasapi32.so";
    std::vector<std::string> candidates;
    std::string own = programFolder();
    if (!own.empty())
        candidates.push_back(own.back() == '/' ? own + name : own + "/" + name);
    // A bare name: dlopen looks on the library path, never in the current
    // directory.
    candidates.push_back(name);
    return candidates;
}

} // namespace limvar
