/*
 * Finds the user's application data folders through the shell's known-folder lookup, and makes the
 * program's folder below the roaming one the current folder; Configuration has no counterpart here
 * and yields empty text.
 */
#include "platform/process/data_folder.h"

#include "platform/system/wide_text_win32.h"

#include <shlobj.h>
#include <stdexcept>
#include <windows.h>

namespace limvar {

std::string userFolder(UserFolder which) {
    if (which == UserFolder::Configuration)
        return {};
    PWSTR path = nullptr;
    std::string folder;
    if (SHGetKnownFolderPath(which == UserFolder::LocalAppData ? FOLDERID_LocalAppData
                                                               : FOLDERID_RoamingAppData,
                             0, nullptr, &path) == S_OK)
        folder = narrow(path);
    // Freed on every path, the failing lookup included.
    CoTaskMemFree(path);
    return folder;
}

std::string dataFolderPath() {
    const std::string roaming = userFolder(UserFolder::RoamingAppData);
    // An empty result stays empty, so that enterDataFolder refuses it instead of working in
    // "\limvar" at the drive's root.
    return roaming.empty() ? roaming : roaming + "\\limvar";
}

void enterDataFolder() {
    const std::string folder = dataFolderPath();
    bool there = false;
    if (!folder.empty()) {
        const std::wstring wide = widen(folder);
        // The folder inherits the user's profile's permissions, which only its
        // owner (and the system's administrators) may enter.
        there = CreateDirectoryW(wide.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
        // A file standing at the folder's name also gives ERROR_ALREADY_EXISTS; it is then caught
        // because it cannot be entered.
        there = there && SetCurrentDirectoryW(wide.c_str());
    }
    if (!there)
        throw std::runtime_error("Не удалось открыть папку " + folder);
}

} // namespace limvar
