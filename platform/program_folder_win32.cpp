/*
 * Gets the executable's path from GetModuleFileNameW, growing the buffer until it fits. The path
 * is cut at the last separator and that folder is converted to UTF-8 with WideCharToMultiByte.
 */
#include "platform/program_folder.h"

#include <windows.h>

namespace limvar {

std::string programFolder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0)
            return {};
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2);
    }
    std::size_t slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos)
        return {};
    path.resize(slash);
    // Lengths are passed explicitly, so the measured size counts no terminator and the string
    // holds exactly the folder's bytes.
    int size = WideCharToMultiByte(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), nullptr,
                                   0, nullptr, nullptr);
    std::string utf8(size, '\0');
    WideCharToMultiByte(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), utf8.data(), size,
                        nullptr, nullptr);
    return utf8;
}

} // namespace limvar
