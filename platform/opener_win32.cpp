#include "platform/opener.h"

#include "platform/wide_text_win32.h"

#include <shellapi.h>
#include <windows.h>

namespace limvar {

void openWithShell(const std::string& target) {
    ShellExecuteW(GetActiveWindow(), nullptr, widen(target).c_str(), nullptr, nullptr,
                  SW_SHOWNORMAL);
}

} // namespace limvar
