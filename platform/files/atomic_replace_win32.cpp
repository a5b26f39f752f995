// Rewrites and copies that replace a file atomically: the new content in a
// temporary file beside it, synced, given the old file's attributes and put
// in its place.
#include "platform/files/file_access.h"

#include "platform/files/file_write_win32.h"
#include "platform/files/free_name.h"
#include "platform/files/temp_file_win32.h"
#include "platform/system/io_error.h"
#include "platform/system/wide_text_win32.h"

#include <iterator>
#include <windows.h>

namespace limvar {

namespace {

// The file a symbolic link at name points to (name itself when it is no
// link, or when nothing stands there yet).
std::wstring finalPath(const std::wstring& name) {
    const FileHandle file(CreateFileW(name.c_str(), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file.isOpen())
        return name;
    wchar_t buffer[MAX_PATH * 4];
    DWORD n = GetFinalPathNameByHandleW(file.get(), buffer, static_cast<DWORD>(std::size(buffer)),
                                        FILE_NAME_NORMALIZED);
    return n > 0 && n < std::size(buffer) ? std::wstring(buffer, n) : name;
}

} // namespace

namespace {

// Writes content to the temporary file and syncs it; it gets the attributes
// of attrs (INVALID_FILE_ATTRIBUTES: none) that a copy takes over, read-only
// aside: the move refuses to replace a read-only file, just as a write to it
// would fail.
void fill(const TempFile& temp, std::span<const FilePiece> content, DWORD attrs) {
    FileHandle file(CreateFileW(temp.path().c_str(), GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.isOpen())
        throwLastIoError();
    writeAll(file.get(), content);
    syncOrThrow(file.get());
    file.reset();
    if (attrs != INVALID_FILE_ATTRIBUTES)
        SetFileAttributesW(temp.path().c_str(),
                           attrs & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE |
                                    FILE_ATTRIBUTE_NOT_CONTENT_INDEXED));
}

// Writes content to a temporary file beside target and puts it at target:
// over a symbolic link there when overLink, else over the file that stands
// there (see TempFile::placeAt).
bool writeAndPlace(const std::wstring& target, bool overLink, std::span<const FilePiece> content,
                   const std::string& permissionsFrom, const std::function<bool()>& stillValid) {
    DWORD attrs = overLink ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(target.c_str());
    // A read-only file is not replaced, as a write to it would fail (Wine's
    // ReplaceFileW would replace it).
    if (attrs != INVALID_FILE_ATTRIBUTES &&
        (attrs & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)))
        throw IoError(kAccessDenied);
    if (attrs == INVALID_FILE_ATTRIBUTES && !permissionsFrom.empty())
        attrs = GetFileAttributesW(widen(permissionsFrom).c_str());
    TempFile temp(target);
    fill(temp, content, attrs);
    if (stillValid && !stillValid())
        return false;
    if (overLink)
        temp.placeOverLink(target);
    else
        temp.placeAt(target);
    return true;
}

} // namespace

bool replaceFileAtomically(const std::string& name, std::span<const FilePiece> content,
                           const std::string& permissionsFrom,
                           const std::function<bool()>& stillValid,
                           std::optional<FileStamp>* placed) {
    if (placed)
        placed->reset(); // no state is told (see FileHandle::stamp)
    return writeAndPlace(finalPath(widen(name)), false, content, permissionsFrom, stillValid);
}

// At the copy's own name: a symbolic link there is replaced, and what it
// points to (a file, a folder, nothing) is never touched.
void writeCopyAtomically(const std::string& destination, std::span<const FilePiece> content,
                         const std::string& permissionsFrom) {
    if (!copyMayReplace(destination))
        throw IoError(kAccessDenied);
    const std::wstring target = widen(destination);
    const DWORD attrs = GetFileAttributesW(target.c_str());
    const bool link = attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_REPARSE_POINT);
    writeAndPlace(target, link, content, permissionsFrom, {});
}

std::string writeCopyAtFreeName(const std::function<std::string(int)>& names,
                                std::span<const FilePiece> content,
                                const std::string& permissionsFrom) {
    TempFile temp(widen(names(1)));
    fill(temp, content, GetFileAttributesW(widen(permissionsFrom).c_str()));
    return placeAtFreeName(names,
                           [&](const std::string& name) { return temp.placeIfFree(widen(name)); });
}

// The copy is written: a second name would stay open to changes made
// through the first until the rewrite, and Windows refuses a rename over a
// file held open.
bool linkHeldFileAs(ExclusiveFile&, const std::string&) {
    return false;
}

} // namespace limvar
