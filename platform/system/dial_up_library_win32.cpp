#include "platform/system/dial_up_library.h"
#include "platform/system/dial_up_library_side.h"

#include "platform/system/wide_text_win32.h"

#include <windows.h>

namespace limvar {

std::string dialUpLibraryName() {
    return "rasapi32.dll";
}

// The system folder by its full path: a rasapi32.dll put beside the program
// or in the current directory is never loaded instead.
std::vector<std::string> dialUpLibraryFolders() {
    wchar_t folder[MAX_PATH];
    UINT n = GetSystemDirectoryW(folder, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return {};
    return {narrow(folder)};
}

} // namespace limvar
