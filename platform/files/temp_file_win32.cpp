// Temporary files of rewrites: made beside their target, moved into place
// with ReplaceFileW, or removed; the ones a dead writer left behind cleared
// away.
#include "platform/files/temp_file_win32.h"

#include "platform/files/file_access.h"
#include "platform/files/file_handle.h"
#include "platform/files/lock_deadline.h"
#include "platform/system/io_error.h"
#include "platform/system/wide_text_win32.h"

#include <cwctype>
#include <string_view>
#include <thread>
#include <windows.h>

namespace limvar {

namespace {

std::wstring folderOf(const std::wstring& path) {
    std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? L"." : path.substr(0, slash + 1);
}

// A writer that dies before it moves its temporary file into place (a
// crash, a kill, a power cut) leaves that file behind. It is removed by the
// next rewrite in the same folder when it is named as ours (GetTempFileNameW
// with "lmv": "lmv", one to four hex digits, ".tmp"), a plain file, made and
// changed more than ten minutes ago, and open nowhere: a writer keeps it open
// without FILE_SHARE_DELETE while it writes, and then DeleteFileW fails.
// Nothing is lost with it: the rewrite it was for never took place, and the
// target still holds its old content, whole.
constexpr ULONGLONG kStaleTempAge = 600ull * 10'000'000; // in units of 100 ns

ULONGLONG ticks(const FILETIME& t) {
    return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}

bool isTempName(std::wstring_view name) {
    auto lower = [](wchar_t c) { return c >= L'A' && c <= L'Z' ? wchar_t(c - L'A' + L'a') : c; };
    auto is = [&](std::wstring_view part, std::wstring_view want) {
        if (part.size() != want.size())
            return false;
        for (std::size_t i = 0; i < part.size(); ++i)
            if (lower(part[i]) != want[i])
                return false;
        return true;
    };
    if (name.size() < 8 || name.size() > 11 || !is(name.substr(0, 3), L"lmv") ||
        !is(name.substr(name.size() - 4), L".tmp"))
        return false;
    for (wchar_t c : name.substr(3, name.size() - 7))
        if (!iswxdigit(c))
            return false;
    return true;
}

// Best effort: what cannot be looked at or removed stays, and the rewrite
// goes on; it reports any trouble of its own.
void removeStaleTemps(const std::wstring& folder) {
    const std::wstring prefix = folder == L"." ? std::wstring() : folder;
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW((prefix + L"lmv*.tmp").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return;
    FILETIME nowTime;
    GetSystemTimeAsFileTime(&nowTime);
    const ULONGLONG now = ticks(nowTime);
    do {
        if (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))
            continue;
        // A copy keeps its source's time of change; the time it was made is new.
        if (!isTempName(found.cFileName) || now < ticks(found.ftCreationTime) + kStaleTempAge ||
            now < ticks(found.ftLastWriteTime) + kStaleTempAge)
            continue;
        DeleteFileW((prefix + found.cFileName).c_str());
    } while (FindNextFileW(find, &found));
    FindClose(find);
}

std::wstring fullPath(const std::wstring& path) {
    DWORD n = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    std::wstring full(n, L'\0');
    n = GetFullPathNameW(path.c_str(), n, full.data(), nullptr);
    if (n == 0 || n >= full.size())
        throwLastIoError();
    full.resize(n);
    return full;
}

// ERROR_SHARING_VIOLATION while another program has the file open without
// FILE_SHARE_DELETE, so that nothing can replace it; else ERROR_SUCCESS. A
// replace is not even tried then: a failed ReplaceFileW may leave files of
// its own behind.
DWORD heldWithoutDeleteSharing(const std::wstring& path) {
    const FileHandle file(CreateFileW(path.c_str(), DELETE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (file.isOpen())
        return ERROR_SUCCESS;
    const DWORD err = GetLastError();
    return err == ERROR_SHARING_VIOLATION ? err : ERROR_SUCCESS;
}

} // namespace

void removeLeftTemporaries(const std::string& folder,
                           const std::function<bool(std::string_view target)>&) {
    std::wstring wide = folder.empty() ? std::wstring(L".") : widen(folder);
    if (wide != L"." && !wide.ends_with(L'\\') && !wide.ends_with(L'/'))
        wide += L'\\';
    removeStaleTemps(wide);
}

TempFile::TempFile(const std::wstring& target) {
    removeStaleTemps(folderOf(target));
    wchar_t name[MAX_PATH];
    if (!GetTempFileNameW(folderOf(target).c_str(), L"lmv", 0, name))
        throwLastIoError();
    path_ = name;
}

TempFile::~TempFile() {
    if (!placed_)
        DeleteFileW(path_.c_str());
}

void TempFile::placeOverLink(const std::wstring& target) {
    if (!MoveFileExW(fullPath(path_).c_str(), fullPath(target).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        throwLastIoError();
    placed_ = true;
}

bool TempFile::placeIfFree(const std::wstring& target) {
    if (!MoveFileExW(fullPath(path_).c_str(), fullPath(target).c_str(), MOVEFILE_WRITE_THROUGH)) {
        const DWORD err = GetLastError();
        if (err == ERROR_ALREADY_EXISTS || err == ERROR_FILE_EXISTS)
            return false;
        throw IoError(static_cast<int>(err));
    }
    placed_ = true;
    return true;
}

void TempFile::placeAt(const std::wstring& target) {
    const std::wstring from = fullPath(path_);
    const std::wstring to = fullPath(target);
    const auto deadline = lockDeadline();
    for (;;) {
        DWORD err = heldWithoutDeleteSharing(to);
        if (err == ERROR_SUCCESS) {
            if (GetFileAttributesW(to.c_str()) == INVALID_FILE_ATTRIBUTES
                    ? MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH)
                    : ReplaceFileW(to.c_str(), from.c_str(), nullptr,
                                   REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr))
                break;
            err = GetLastError();
        }
        if (err == ERROR_UNABLE_TO_MOVE_REPLACEMENT) {
            // The old file is gone and the new content is only under the
            // temporary name: it goes into place, and is never removed.
            placed_ = true;
            if (!MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH))
                throwLastIoError();
            return;
        }
        const bool heldByAnother = err == ERROR_ACCESS_DENIED || err == ERROR_SHARING_VIOLATION ||
                                   err == ERROR_UNABLE_TO_REMOVE_REPLACED;
        if (!heldByAnother || LockClock::now() >= deadline) {
            // Neither file was changed: the target keeps its content.
            throw IoError(err == ERROR_UNABLE_TO_REMOVE_REPLACED ? kAccessDenied
                                                                 : static_cast<int>(err));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    placed_ = true;
}

} // namespace limvar
