// I/O errors of the list file, carried as the Windows error codes that the
// error texts are written against (2, 3, 4, 5, 32, 112, ...).
#pragma once

#include <stdexcept>
#include <string>

namespace limvar {

// The codes the program's error texts know by name.
enum IoCode : int {
    kFileNotFound = 2,
    kInvalidFilename = 3,
    kTooManyOpenFiles = 4,
    kAccessDenied = 5,
    kSharingViolation = 32, // another program holds the file locked
    kDiskFull = 112,
};

// The other Windows codes that POSIX errors map onto; their texts are
// "I/O error" and the number.
enum OtherIoCode : int {
    kNotEnoughMemory = 8,
    kFileExists = 80,
    kInvalidParameter = 87,
    kBusy = 170,
    kDeviceError = 1117, // ERROR_IO_DEVICE
};

// The run time's text for an I/O error code: "File not found", ...,
// "I/O error 32".
std::string ioErrorText(int code);

class IoError : public std::runtime_error {
public:
    explicit IoError(int code) : std::runtime_error(ioErrorText(code)), code_(code) {}
    int code() const { return code_; }

private:
    int code_;
};

// The code for the calling thread's last system error (errno on POSIX,
// GetLastError() on Windows).
int lastIoCode();

// Maps a POSIX errno value onto the Windows code the error texts use.
int ioCodeFromErrno(int err);

// Throws IoError for the last system error.
[[noreturn]] void throwLastIoError();

} // namespace limvar
