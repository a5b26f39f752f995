#include "platform/opener.h"

#include "platform/wide_text_win32.h"

#include <windows.h>

#include <shellapi.h> // after windows.h, whose types it uses

namespace limvar {

void openWithShell(const std::string& target) {
    // The default verb; the shell itself tells files, folders and addresses
    // apart, so the target is handed over as it is.
    ShellExecuteW(GetActiveWindow(), nullptr, widen(target).c_str(), nullptr, nullptr,
                  SW_SHOWNORMAL);
}

} // namespace limvar
