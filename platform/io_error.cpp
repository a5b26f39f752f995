/*
 * Turns the program's I/O error codes into the texts shown for them, and maps POSIX errno values
 * onto the Windows error numbers the rest of the code compares against, so one set of codes serves
 * both platforms.
 */
#include "platform/io_error.h"

#include <cerrno>

namespace limvar {

std::string ioErrorText(int code) {
    switch (code) {
    case kFileNotFound:
        return "File not found";
    case kInvalidFilename:
        return "Invalid filename";
    case kTooManyOpenFiles:
        return "Too many open files";
    case kAccessDenied:
        return "File access denied";
    default:
        // Any code without its own text shows as its number: 1117 gives "I/O error 1117".
        return "I/O error " + std::to_string(code);
    }
}

int ioCodeFromErrno(int err) {
    switch (err) {
    case ENOENT:
        return kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return kInvalidFilename;
    case EMFILE:
    case ENFILE:
        return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
        return kAccessDenied;
    case EWOULDBLOCK:
        return kSharingViolation;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
    case EFBIG: // past the file size limit: Windows says the disk is full
        return kDiskFull;
    case EEXIST:
        return 80; // ERROR_FILE_EXISTS
    case EINVAL:
        return 87; // ERROR_INVALID_PARAMETER
    case EIO:
        return 1117; // ERROR_IO_DEVICE
    case ENOMEM:
        return 8; // ERROR_NOT_ENOUGH_MEMORY
    case EBUSY:
        return 170; // ERROR_BUSY
    default:
        return err;
    }
}

// Must run right after the failing call, before any other call can overwrite the last error that
// lastIoCode reads.
void throwLastIoError() {
    throw IoError(lastIoCode());
}

} // namespace limvar
