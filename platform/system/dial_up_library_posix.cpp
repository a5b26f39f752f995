#include "platform/system/dial_up_library.h"
#include "platform/system/dial_up_library_side.h"

#include "platform/process/program_folder.h"

namespace limvar {

std::string dialUpLibraryName() {
    return "librasapi32.so";
}

// Full paths only: a bare name would make dlopen search LD_LIBRARY_PATH,
// where an empty element means the current folder. Beside the program in a
// build tree; in the program's private library folder when installed
// (bin/limvar, lib/limvar/librasapi32.so).
std::vector<std::string> dialUpLibraryFolders() {
    return privateLibraryFolders();
}

} // namespace limvar
