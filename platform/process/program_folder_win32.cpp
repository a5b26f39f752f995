/*
 * Asks GetModuleFileNameW for the executable's path, doubling the buffer until it fits, and
 * returns the folder part as UTF-8.
 */
#include "platform/process/program_folder.h"

#include "platform/system/wide_text_win32.h"

#include <windows.h>

namespace limvar {

std::string programFolder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0)
            return {};
        // A result equal to the buffer size means the path was cut short, so the call repeats with
        // twice the room.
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
    return narrow(path.c_str());
}

} // namespace limvar
