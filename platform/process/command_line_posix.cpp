/*
 * Joins argv[1] onward with single spaces; with no arguments the text is empty.
 */
#include "platform/process/command_line.h"

namespace limvar {

std::string commandLineArguments(int argc, char** argv) {
    std::string args;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            args += ' ';
        args += argv[i];
    }
    return args;
}

} // namespace limvar
