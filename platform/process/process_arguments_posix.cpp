#include "platform/process/process_arguments.h"

#include <algorithm>
#include <unistd.h>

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

std::vector<std::string> commandLineWords(int argc, char** argv) {
    return std::vector<std::string>(argv + std::min(argc, 1), argv + argc);
}

bool outputIsTerminal() {
    return ::isatty(STDOUT_FILENO) == 1;
}

bool errorIsTerminal() {
    return ::isatty(STDERR_FILENO) == 1;
}

} // namespace limvar
