/*
 * Turns the Windows-style error codes into the run time's texts and maps POSIX errno values onto
 * those codes.
 */
#include "platform/system/io_error.h"

#include <cerrno>

namespace limvar {

// Codes without a name of their own are shown by number: 32 gives "I/O error 32".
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
        return "I/O error " + std::to_string(code);
    }
}

// Several errno values can share one code, as the header's texts know fewer cases than POSIX has.
// An errno not listed passes through as its own number.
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
    // A refused non-blocking lock reports EWOULDBLOCK, which is read as the file being locked
    // elsewhere.
    case EWOULDBLOCK:
        return kSharingViolation;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
    case EFBIG: // past the file size limit: Windows says the disk is full
        return kDiskFull;
    case EEXIST:
        return kFileExists;
    case EINVAL:
        return kInvalidParameter;
    case EIO:
        return kDeviceError;
    case ENOMEM:
        return kNotEnoughMemory;
    case EBUSY:
        return kBusy;
    default:
        return err;
    }
}

// Reads the last error when called, so nothing that sets errno or GetLastError may run between the
// failing call and this one.
void throwLastIoError() {
    throw IoError(lastIoCode());
}

} // namespace limvar
