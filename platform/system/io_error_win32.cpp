#include "platform/system/io_error.h"

#include <windows.h>

namespace limvar {

int lastIoCode() {
    const DWORD err = GetLastError();
    // A full disk, told of a handle, is the full disk of the error texts.
    if (err == ERROR_HANDLE_DISK_FULL)
        return kDiskFull;
    return static_cast<int>(err);
}

} // namespace limvar
