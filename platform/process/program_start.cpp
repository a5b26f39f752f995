#include "platform/process/program_start.h"

#include "platform/files/file_access.h"
#include "platform/process/program_folder.h"
#include "platform/process/program_start_side.h"
#include "platform/process/search_path.h"

namespace limvar {

std::string findProgram(const std::string& name) {
    if (name.empty())
        return {};
    if (namesAFolder(name))
        return isStartable(name) ? name : std::string();
    const std::string here = resolveName(name); // the name as it stands on disk
    if (isStartable(here))
        return inCurrentDirectory(here);
    const std::string own = programFolder();
    if (!own.empty() && isStartable(joinedPath(own, name)))
        return joinedPath(own, name);
    // PATH's absolute folders: an empty or relative element would be the
    // current folder again, or one below it.
    for (const std::string& folder : pathFolders()) {
        const std::string candidate = joinedPath(folder, name);
        if (isStartable(candidate))
            return candidate;
    }
    return {};
}

bool startProgram(const std::string& name) {
    const std::string file = findProgram(name);
    return !file.empty() && startFound(file);
}

} // namespace limvar
