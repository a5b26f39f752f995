#include "platform/opener.h"

#include <windows.h>

#include <shellapi.h>

namespace limvar {

void openWithShell(const std::string& target) {
    int n =
        MultiByteToWideChar(CP_UTF8, 0, target.data(), static_cast<int>(target.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, target.data(), static_cast<int>(target.size()), wide.data(), n);
    // The default verb; the shell itself tells files, folders and addresses
    // apart, so the target is handed over as it is.
    ShellExecuteW(GetActiveWindow(), nullptr, wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

} // namespace limvar
