// What stands at a name, and the name a file has on disk in any letter case.
#include "platform/files/file_access.h"

#include "platform/system/io_error.h"
#include "platform/system/wide_text_win32.h"

#include <windows.h>

namespace limvar {

EntryKind entryKind(const std::string& name) {
    DWORD attrs;
    try {
        attrs = GetFileAttributesW(widen(name).c_str());
    } catch (const IoError&) {
        return EntryKind::Missing; // no UTF-8, so no name of anything
    }
    if (attrs == INVALID_FILE_ATTRIBUTES)
        return EntryKind::Missing;
    return (attrs & FILE_ATTRIBUTE_DIRECTORY) ? EntryKind::Directory : EntryKind::File;
}

namespace {

// The entry at name itself, opened to be looked at only (a folder too, a
// link not followed unless follow); none when it cannot be opened.
FileHandle openToLookAt(const std::string& name, bool follow) {
    std::wstring wide;
    try {
        wide = widen(name);
    } catch (const IoError&) {
        return FileHandle(); // no UTF-8, so no name of anything
    }
    const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (follow ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
    return FileHandle(CreateFileW(wide.c_str(), 0,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, flags, nullptr));
}

} // namespace

std::optional<FileId> fileIdAt(const std::string& name) {
    const FileHandle file = openToLookAt(name, true);
    BY_HANDLE_FILE_INFORMATION info{};
    if (!file.isOpen() || !GetFileInformationByHandle(file.get(), &info))
        return std::nullopt;
    return FileId{info.dwVolumeSerialNumber,
                  (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
}

// A device ("NUL", "COM1", any name in the device namespace "\\.\") or a
// pipe is no file on disk; a folder is one that is no file, unless it is a
// link to one.
bool copyMayReplace(const std::string& name) {
    if (name.starts_with("\\\\.\\") || name.starts_with("//./"))
        return false;
    const FileHandle entry = openToLookAt(name, false);
    if (!entry.isOpen())
        return true;
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(entry.get()) != FILE_TYPE_DISK ||
        !GetFileInformationByHandle(entry.get(), &info))
        return false;
    const DWORD attrs = info.dwFileAttributes;
    return (attrs & FILE_ATTRIBUTE_REPARSE_POINT) || !(attrs & FILE_ATTRIBUTE_DIRECTORY);
}

// The file system matches names in any letter case; the name comes back as
// it stands on disk, as on the POSIX side.
std::string resolveName(const std::string& name) {
    if (name.find_first_of("*?") != std::string::npos)
        return name; // a pattern to FindFirstFileW, never a name here
    WIN32_FIND_DATAW found;
    HANDLE find;
    try {
        find = FindFirstFileW(widen(name).c_str(), &found);
    } catch (const IoError&) {
        return name;
    }
    if (find == INVALID_HANDLE_VALUE)
        return name;
    FindClose(find);
    const std::size_t slash = name.find_last_of("\\/:");
    const std::string folder =
        slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
    return folder + narrow(found.cFileName);
}

} // namespace limvar
