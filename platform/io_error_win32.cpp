/*
 * Reads the calling thread's last Windows error as the I/O code.
 */
#include "platform/io_error.h"

#include <windows.h>

namespace limvar {

int lastIoCode() {
    return static_cast<int>(GetLastError());
}

} // namespace limvar
