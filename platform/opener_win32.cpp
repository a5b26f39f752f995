#include "platform/opener.h"

#include "platform/wide_text_win32.h"

#include <shellapi.h>
#include <windows.h>

namespace limvar {

void openWithShell(const std::string& target) {
    int n =
        MultiByteToWideChar(CP_UTF8, 0, target.data(), static_cast<int>(target.size()), nullptr, 0);
    std::wstring wide(n, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, target.data(), static_cast<int>(target.size()), wide.data(), n);
    ShellExecuteW(GetActiveWindow(), nullptr, wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

} // namespace limvar
