/*
 * Reads errno and maps it onto the Windows-style code the texts use.
 */
#include "platform/system/io_error.h"

#include <cerrno>

namespace limvar {

int lastIoCode() {
    return ioCodeFromErrno(errno);
}

} // namespace limvar
