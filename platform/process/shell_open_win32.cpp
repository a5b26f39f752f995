#include "platform/process/shell_open_win32.h"

#include <windows.h>

#include <shellapi.h> // after windows.h, whose types it uses

namespace limvar {

void shellOpen(const std::wstring& target) {
    ShellExecuteW(GetActiveWindow(), nullptr, target.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

} // namespace limvar
