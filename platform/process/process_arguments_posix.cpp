/*
 * Answers the argument and terminal questions from argv, from isatty, and from the TIOCGWINSZ
 * ioctl on standard error.
 */
#include "platform/process/process_arguments.h"

#include <algorithm>
#include <sys/ioctl.h>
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
    // std::min keeps the start of the range inside argv. With argc 0 the vector is empty instead
    // of starting one past the end.
    return std::vector<std::string>(argv + std::min(argc, 1), argv + argc);
}

bool outputIsTerminal() {
    return ::isatty(STDOUT_FILENO) == 1;
}

bool errorIsTerminal() {
    return ::isatty(STDERR_FILENO) == 1;
}

std::size_t errorTerminalColumns() {
    winsize size{};
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0)
        return 80;
    return size.ws_col;
}

} // namespace limvar
