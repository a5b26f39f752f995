// Where a subcommand writes: its output and its messages, and whether the
// output goes to a terminal (which then never gets a line's control bytes).
#pragma once

#include <ostream>
#include <string>
#include <string_view>

namespace limvar {

struct Console {
    std::ostream& out;
    std::ostream& err;
    bool outIsTerminal = false;
};

// A list line (Windows-1251) as UTF-8 output. For a terminal its control
// bytes (all below 0x20 but the tab, 0x7F and 0x98, which stands for a C1
// control) are drawn as "\xEF\xBF\xBD" (U+FFFD), as the window draws them:
// a line of the file never moves the cursor or sets the terminal's title.
// Elsewhere every byte goes out as its character.
std::string outputLine(std::string_view line, bool terminal);

} // namespace limvar
