#include "platform/file_access.h"

#include "platform/io_error.h"
#include "platform/wide_text_win32.h"

#include <algorithm>
#include <chrono>
#include <cwctype>
#include <iterator>
#include <string_view>
#include <thread>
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

void createEmptyFile(const std::string& name) {
    HANDLE h = CreateFileW(widen(name).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        // A folder at the name cannot become the file: access denied, as on
        // the POSIX side, not "the file exists".
        if (entryKind(name) == EntryKind::Directory)
            throw IoError(kAccessDenied);
        throwLastIoError();
    }
    CloseHandle(h);
}

namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point lockDeadline() {
    return Clock::now() + std::chrono::milliseconds(kLockWaitMilliseconds);
}

// Another program's open that conflicts with ours, or its byte-range lock
// (LockFileEx) over what we read: both are waited out, and both are error 32
// when they last.
bool lockedByAnother(DWORD err) {
    return err == ERROR_SHARING_VIOLATION || err == ERROR_LOCK_VIOLATION;
}

[[noreturn]] void throwLockedOrLastError() {
    if (GetLastError() == ERROR_LOCK_VIOLATION)
        throw IoError(kSharingViolation);
    throwLastIoError();
}

// Opens the file with the given sharing; while another program's open
// conflicts with it, tries again for a short while, then error 32.
intptr_t openShared(const std::string& name, DWORD access, DWORD share, DWORD disposition) {
    const std::wstring wide = widen(name);
    const auto deadline = lockDeadline();
    for (;;) {
        HANDLE h = CreateFileW(wide.c_str(), access, share, nullptr, disposition,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE)
            return reinterpret_cast<intptr_t>(h);
        if (!lockedByAnother(GetLastError()) || Clock::now() >= deadline)
            throwLockedOrLastError();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// ReadFile, waiting out another program's byte-range lock; false at the end
// of the file.
bool readWaiting(HANDLE h, char* buffer, std::size_t n, DWORD& got, OVERLAPPED* at) {
    const DWORD want = n > 0x40000000 ? 0x40000000 : static_cast<DWORD>(n);
    const auto deadline = lockDeadline();
    for (;;) {
        got = 0;
        if (ReadFile(h, buffer, want, &got, at))
            return true;
        const DWORD err = GetLastError();
        if (err == ERROR_HANDLE_EOF)
            return false;
        if (!lockedByAnother(err) || Clock::now() >= deadline)
            throwLockedOrLastError();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

} // namespace

SharedReadFile::SharedReadFile(const std::string& name)
    : handle_(openShared(name, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING)) {}

SharedReadFile::~SharedReadFile() {
    CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

std::size_t SharedReadFile::read(char* buffer, std::size_t n) {
    DWORD got = 0;
    readWaiting(reinterpret_cast<HANDLE>(handle_), buffer, n, got, nullptr);
    return got;
}

// Windows keeps no time of last change that every write moves on: no state
// is told, and a list is read again after each change.
std::optional<FileStamp> SharedReadFile::stamp() const {
    return std::nullopt;
}

std::uint64_t SharedReadFile::size() const {
    LARGE_INTEGER sz;
    if (!GetFileSizeEx(reinterpret_cast<HANDLE>(handle_), &sz))
        throwLastIoError();
    return static_cast<std::uint64_t>(sz.QuadPart);
}

namespace {

void writeAll(HANDLE h, std::string_view data) {
    while (!data.empty()) {
        DWORD want = data.size() > 0x40000000 ? 0x40000000 : static_cast<DWORD>(data.size());
        DWORD put = 0;
        if (!WriteFile(h, data.data(), want, &put, nullptr))
            throwLastIoError();
        if (put == 0)
            throw IoError(kDiskFull);
        data.remove_prefix(put);
    }
}

// Writes the pieces one after another; a range of a held file goes through
// a buffer.
void writeAll(HANDLE h, std::span<const FilePiece> pieces) {
    std::string buffer;
    for (const FilePiece& piece : pieces) {
        if (!piece.from) {
            writeAll(h, piece.bytes);
            continue;
        }
        buffer.resize(std::min<std::uint64_t>(piece.length, std::uint64_t{1} << 20));
        for (std::uint64_t done = 0; done < piece.length;) {
            const std::size_t want = std::min<std::uint64_t>(piece.length - done, buffer.size());
            const std::size_t got = piece.from->readAt(piece.offset + done, buffer.data(), want);
            if (got == 0) // the file is shorter than it was when it was read
                throw IoError(kSharingViolation);
            writeAll(h, std::string_view(buffer.data(), got));
            done += got;
        }
    }
}

void syncOrThrow(HANDLE h) {
    if (!FlushFileBuffers(h))
        throwLastIoError();
}

std::wstring folderOf(const std::wstring& path) {
    std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? L"." : path.substr(0, slash + 1);
}

// The file a symbolic link at name points to (name itself when it is no
// link, or when nothing stands there yet).
std::wstring finalPath(const std::wstring& name) {
    HANDLE h = CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return name;
    wchar_t buffer[MAX_PATH * 4];
    DWORD n = GetFinalPathNameByHandleW(h, buffer, static_cast<DWORD>(std::size(buffer)),
                                        FILE_NAME_NORMALIZED);
    CloseHandle(h);
    return n > 0 && n < std::size(buffer) ? std::wstring(buffer, n) : name;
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
    HANDLE h =
        CreateFileW(path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
        CloseHandle(h);
        return ERROR_SUCCESS;
    }
    const DWORD err = GetLastError();
    return err == ERROR_SHARING_VIOLATION ? err : ERROR_SUCCESS;
}

// A temporary file beside the target, removed again unless it was moved
// into place.
class TempFile {
public:
    explicit TempFile(const std::wstring& target) {
        removeStaleTemps(folderOf(target));
        wchar_t name[MAX_PATH];
        if (!GetTempFileNameW(folderOf(target).c_str(), L"lmv", 0, name))
            throwLastIoError();
        path_ = name;
    }
    ~TempFile() {
        if (!placed_)
            DeleteFileW(path_.c_str());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    const std::wstring& path() const { return path_; }

    // Over a file that stands there, ReplaceFileW: unlike a rename, it
    // replaces a file that is open with FILE_SHARE_DELETE, as the list is
    // while this program rewrites it. Another program's short open (an
    // indexer, a virus scanner) is waited out.
    void placeAt(const std::wstring& target) {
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
            const bool heldByAnother = err == ERROR_ACCESS_DENIED ||
                                       err == ERROR_SHARING_VIOLATION ||
                                       err == ERROR_UNABLE_TO_REMOVE_REPLACED;
            if (!heldByAnother || Clock::now() >= deadline) {
                // Neither file was changed: the target keeps its content.
                throw IoError(err == ERROR_UNABLE_TO_REMOVE_REPLACED ? kAccessDenied
                                                                     : static_cast<int>(err));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        placed_ = true;
    }

private:
    std::wstring path_;
    bool placed_ = false;
};

} // namespace

// Share modes keep a second writer's open waiting for as long as this one
// holds the file, and it opens by name afterwards, so it always gets the
// file that stands there then: no check after opening is needed here.
// FILE_SHARE_DELETE lets this program replace the file it holds (ReplaceFileW).
ExclusiveFile::ExclusiveFile(const std::string& name, IfMissing ifMissing)
    : name_(name),
      handle_(openShared(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                         ifMissing == IfMissing::Create ? OPEN_ALWAYS : OPEN_EXISTING)) {
    // Nobody else writes it while it is held: its size now stays its size.
    LARGE_INTEGER sz;
    if (!GetFileSizeEx(reinterpret_cast<HANDLE>(handle_), &sz)) {
        const DWORD err = GetLastError();
        CloseHandle(reinterpret_cast<HANDLE>(handle_));
        SetLastError(err);
        throwLastIoError();
    }
    size_ = static_cast<std::uint64_t>(sz.QuadPart);
}

ExclusiveFile::~ExclusiveFile() {
    CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

std::size_t ExclusiveFile::readAt(std::uint64_t offset, char* buffer, std::size_t n) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD got = 0;
    return readWaiting(reinterpret_cast<HANDLE>(handle_), buffer, n, got, &at) ? got : 0;
}

std::string ExclusiveFile::readAll() {
    LARGE_INTEGER sz;
    if (!GetFileSizeEx(reinterpret_cast<HANDLE>(handle_), &sz))
        throwLastIoError();
    std::string data(static_cast<std::size_t>(sz.QuadPart) + 1, '\0');
    std::size_t used = 0;
    for (;;) {
        if (used == data.size())
            data.resize(data.size() * 2);
        std::size_t got = readAt(used, data.data() + used, data.size() - used);
        if (got == 0)
            break;
        used += got;
    }
    data.resize(used);
    return data;
}

bool ExclusiveFile::appendWithinPage(std::string_view data) {
    constexpr long long kPage = 4096;
    HANDLE h = reinterpret_cast<HANDLE>(handle_);
    LARGE_INTEGER zero{}, oldEnd;
    if (!SetFilePointerEx(h, zero, &oldEnd, FILE_END))
        throwLastIoError();
    if (oldEnd.QuadPart % kPage + static_cast<long long>(data.size()) > kPage)
        return false;
    try {
        writeAll(h, data);
        syncOrThrow(h);
    } catch (const IoError&) {
        // Whatever part of the line got in goes again; the error stands.
        if (SetFilePointerEx(h, oldEnd, nullptr, FILE_BEGIN) && SetEndOfFile(h))
            FlushFileBuffers(h);
        throw;
    }
    return true;
}

// The share mode lets no other program open the file for writing while this
// one holds it, with or without locks of its own.
bool ExclusiveFile::unchangedSinceOpened() const {
    return true;
}

bool replaceFileAtomically(const std::string& name, std::span<const FilePiece> content,
                           const std::string& permissionsFrom,
                           const std::function<bool()>& stillValid,
                           std::optional<FileStamp>* placed) {
    if (placed)
        placed->reset(); // no state is told (see SharedReadFile::stamp)
    const std::wstring target = finalPath(widen(name));
    DWORD attrs = GetFileAttributesW(target.c_str());
    // A read-only file is not replaced, as a write to it would fail (Wine's
    // ReplaceFileW would replace it).
    if (attrs != INVALID_FILE_ATTRIBUTES &&
        (attrs & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)))
        throw IoError(kAccessDenied);
    if (attrs == INVALID_FILE_ATTRIBUTES && !permissionsFrom.empty())
        attrs = GetFileAttributesW(widen(permissionsFrom).c_str());
    TempFile temp(target);
    HANDLE h = CreateFileW(temp.path().c_str(), GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        throwLastIoError();
    try {
        writeAll(h, content);
        syncOrThrow(h);
    } catch (const IoError&) {
        CloseHandle(h);
        throw;
    }
    CloseHandle(h);
    // The target's attributes go over, read-only aside: the move refuses to
    // replace a read-only file, just as a write to it would fail.
    if (attrs != INVALID_FILE_ATTRIBUTES)
        SetFileAttributesW(temp.path().c_str(),
                           attrs & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE |
                                    FILE_ATTRIBUTE_NOT_CONTENT_INDEXED));
    if (stillValid && !stillValid())
        return false;
    temp.placeAt(target);
    return true;
}

void writeCopyAtomically(const std::string& destination, std::span<const FilePiece> content,
                         const std::string& permissionsFrom) {
    replaceFileAtomically(destination, content, permissionsFrom);
}

// Read, then written as any rewrite: CopyFileW would hand the copy the
// source's attributes, read-only among them.
// The copy is written: a second name would stay open to changes made
// through the first until the rewrite, and Windows refuses a rename over a
// file held open.
bool linkHeldFileAs(const ExclusiveFile&, const std::string&) {
    return false;
}

void copyFileAtomically(const std::string& source, const std::string& destination) {
    writeCopyAtomically(destination, readWholeFile(source), source);
}

} // namespace limvar
