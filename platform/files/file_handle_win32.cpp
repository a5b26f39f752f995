/*
 * Gives FileHandle its Windows meaning: the native value is a HANDLE, INVALID_HANDLE_VALUE for
 * none; size comes from GetFileSizeEx, stamp always gives none, and close and reset take the
 * handle out with release before CloseHandle.
 */
#include "platform/files/file_handle.h"

#include "platform/system/io_error.h"

#include <windows.h>

namespace limvar {

FileHandle::Native FileHandle::none() noexcept {
    return INVALID_HANDLE_VALUE;
}

std::uint64_t FileHandle::size() const {
    LARGE_INTEGER size;
    if (!GetFileSizeEx(native_, &size))
        throwLastIoError();
    return static_cast<std::uint64_t>(size.QuadPart);
}

std::optional<FileStamp> FileHandle::stamp() const {
    return std::nullopt; // a list is read again after each change
}

void FileHandle::close() {
    if (!CloseHandle(release()))
        throwLastIoError();
}

void FileHandle::reset() noexcept {
    if (isOpen())
        CloseHandle(release());
}

} // namespace limvar
