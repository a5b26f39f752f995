// Opening an address, a file or a folder with the desktop's associated
// application, as the Windows shell does with its default verb.
#pragma once

#include <string>

namespace limvar {

// A target as its caller has classified it (links/web_address.h says what
// an address is; launch/launchers.h's openAddress classifies and opens).
struct ShellTarget {
    std::string text; // UTF-8, as given
    // True when text begins with a scheme ("https://", "mailto:"): it goes
    // out as it is, whatever stands on disk under that name.
    bool schemeGiven = false;
    // The web address text names without a scheme ("www.x" ->
    // "http://www.x"), when no local path stands at its name; else empty.
    std::string webAddress;
};

// Hands the target to the desktop's opener (Linux: xdg-open, started
// directly with one argument; Windows: the shell's default verb) as
// openerTarget gives it; the outcome is not examined.
void openWithShell(const ShellTarget& target);

// What the opener is asked to open for a target: one with a scheme as it
// is; otherwise an existing local path as an absolute path, then the web
// address it names, and any other target beginning with "-" with "./" in
// front so that it is never an option.
std::string openerTarget(const ShellTarget& target);

} // namespace limvar
