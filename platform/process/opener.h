// Opening an address, a file or a folder with the desktop's associated
// application, as the Windows shell does with its default verb.
#pragma once

#include <string>

namespace limvar {

// Hands the target (UTF-8) to the desktop's opener (Linux: xdg-open,
// started directly with one argument; Windows: the shell's default verb) as
// openerTarget gives it; the outcome is not examined.
void openWithShell(const std::string& target);

// What the opener is asked to open for a target. A target that begins with
// a scheme ("https://", "mailto:") goes out as it is, whatever stands on
// disk under that name; otherwise an existing local path is passed as an
// absolute path, a target that begins with "www." or "ftp." gets its
// scheme, and any other target beginning with "-" gets "./" in front so
// that it is never an option.
std::string openerTarget(const std::string& target);

} // namespace limvar
