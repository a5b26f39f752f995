// The process's command line less the program's own path, and whether its
// output goes to a terminal.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace limvar {

// The arguments after the program's path, as one text (joined by spaces on
// POSIX; on Windows the raw command line less its first word), UTF-8.
std::string commandLineArguments(int argc, char** argv);

// The same arguments one by one, UTF-8 (on Windows split from the wide
// command line as the C run time splits it).
std::vector<std::string> commandLineWords(int argc, char** argv);

// True when standard output is a terminal (a console on Windows).
bool outputIsTerminal();

// True when standard error is a terminal: where a progress line may be
// drawn.
bool errorIsTerminal();

// The width of the terminal of standard error in columns; 80 when it tells
// none.
std::size_t errorTerminalColumns();

} // namespace limvar
