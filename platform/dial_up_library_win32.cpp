#include "platform/dial_up_library.h"

#include <windows.h>

namespace limvar {

std::vector<std::string> dialUpLibraryCandidates() {
    // The system folder by its full path: a rasapi32.dll put beside the
    // program or in the current directory is never loaded instead.
    char folder[MAX_PATH];
    UINT n = GetSystemDirectoryA(folder, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return {};
    return {std::string(folder, n) + "\\rasapi32.dll"};
}

} // namespace limvar
