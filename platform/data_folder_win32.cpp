#include "platform/data_folder.h"

#include "platform/wide_text_win32.h"

#include <shlobj.h>
#include <stdexcept>
#include <windows.h>

namespace limvar {

std::string dataFolderPath() {
    PWSTR roaming = nullptr;
    std::string folder;
    if (SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &roaming) == S_OK)
        folder = narrow(roaming) + "\\limvar";
    CoTaskMemFree(roaming);
    return folder;
}

void enterDataFolder() {
    const std::string folder = dataFolderPath();
    bool there = false;
    if (!folder.empty()) {
        const std::wstring wide = widen(folder);
        // The folder inherits the user's profile's permissions, which only its
        // owner (and the system's administrators) may enter.
        there = CreateDirectoryW(wide.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
        there = there && SetCurrentDirectoryW(wide.c_str());
    }
    if (!there)
        throw std::runtime_error("Не удалось открыть папку " + folder);
}

} // namespace limvar
