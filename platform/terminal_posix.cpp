/*
 * isatty answers 1 only for a terminal; a pipe or file gives 0.
 */
#include "platform/terminal.h"

#include <unistd.h>

namespace limvar {

bool isTerminal(std::FILE* stream) {
    return isatty(fileno(stream)) == 1;
}

} // namespace limvar
