// Opening an address, a file or a folder with the desktop's associated
// application, as the Windows shell does with its default verb.
#pragma once

#include <string>

namespace limvar {

// Hands the target (UTF-8) to the desktop's opener; the outcome is not
// examined. On Linux: xdg-open, started directly with one argument that
// holds the whole target. A target that begins with a scheme ("https://",
// "mailto:") goes out as it is, whatever stands on disk under that name;
// otherwise an existing local path is passed as an absolute path, a target
// that begins with "www." or "ftp." gets its scheme, and any other target
// beginning with "-" gets "./" in front so that it is never an option.
void openWithShell(const std::string& target);

} // namespace limvar
