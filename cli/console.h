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

// A list line (Windows-1251) as UTF-8 output, one line of output for one
// line of the list: a bare LF in it (which the list file allows) is drawn as
// "\xEF\xBF\xBD" (U+FFFD), as the window draws it. For a terminal every
// control byte is, as the window draws them (links/shown_mark.h: a tab too,
// and 0x98, a C1 control): a line of the file never moves the cursor or
// sets the terminal's title. Elsewhere every other byte goes out as its
// character.
std::string outputLine(std::string_view line, bool terminal);

} // namespace limvar
