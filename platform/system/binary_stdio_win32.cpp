/*
 * Switches the C run time's stdin and stdout to binary mode through _setmode.
 */
#include "platform/system/binary_stdio.h"

#include <cstdio>
#include <fcntl.h>
#include <io.h>

namespace limvar {

void useBinaryStandardStreams() {
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
}

} // namespace limvar
