// Opening an address, a file or a folder with the desktop's associated
// application, as the Windows shell does with its default verb.
#pragma once

#include <string>

namespace limvar {

// Hands the target (UTF-8) to the desktop's opener; the outcome is not
// examined. On Linux: xdg-open with the target as its one argument.
void openWithShell(const std::string& target);

} // namespace limvar
