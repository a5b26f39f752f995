// The process's command line less the program's own path.
#pragma once

#include <string>

namespace limvar {

// The arguments after the program's path, as one text (joined by spaces on
// POSIX; on Windows the raw command line less its first word), UTF-8.
std::string commandLineArguments(int argc, char** argv);

} // namespace limvar
