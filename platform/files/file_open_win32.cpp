// Opening the list file with the sharing it needs: others may read while
// this program reads, nobody writes while it reads or writes; a conflicting
// open or byte-range lock of another program is waited out for a short
// while. Creating an empty file.
#include "platform/files/file_access.h"

#include "platform/files/lock_deadline.h"
#include "platform/system/io_error.h"
#include "platform/system/wide_text_win32.h"

#include <thread>
#include <windows.h>

namespace limvar {

void createEmptyFile(const std::string& name) {
    FileHandle file(CreateFileW(widen(name).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.isOpen()) {
        // A folder at the name cannot become the file: access denied, as on
        // the POSIX side, not "the file exists".
        if (entryKind(name) == EntryKind::Directory)
            throw IoError(kAccessDenied);
        throwLastIoError();
    }
}

namespace {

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
FileHandle openShared(const std::string& name, DWORD access, DWORD share, DWORD disposition) {
    const std::wstring wide = widen(name);
    const auto deadline = lockDeadline();
    for (;;) {
        FileHandle file(CreateFileW(wide.c_str(), access, share, nullptr, disposition,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file.isOpen())
            return file;
        if (!lockedByAnother(GetLastError()) || LockClock::now() >= deadline)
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
        if (!lockedByAnother(err) || LockClock::now() >= deadline)
            throwLockedOrLastError();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

} // namespace

SharedReadFile::SharedReadFile(const std::string& name)
    : handle_(openShared(name, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING)) {}

std::size_t SharedReadFile::read(char* buffer, std::size_t n) {
    DWORD got = 0;
    readWaiting(handle_.get(), buffer, n, got, nullptr);
    return got;
}

void SharedReadFile::skip(std::uint64_t n) {
    LARGE_INTEGER by;
    by.QuadPart = static_cast<LONGLONG>(n);
    if (!SetFilePointerEx(handle_.get(), by, nullptr, FILE_CURRENT))
        throwLastIoError();
}

// Share modes keep a second writer's open waiting for as long as this one
// holds the file, and it opens by name afterwards, so it always gets the
// file that stands there then: no check after opening is needed here.
// FILE_SHARE_DELETE lets this program replace the file it holds (ReplaceFileW).
ExclusiveFile::ExclusiveFile(const std::string& name, IfMissing ifMissing)
    : name_(name),
      handle_(openShared(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                         ifMissing == IfMissing::Create ? OPEN_ALWAYS : OPEN_EXISTING)) {
    // Nobody else writes it while it is held: its size now stays its size.
    size_ = handle_.size();
}

std::size_t ExclusiveFile::readAt(std::uint64_t offset, char* buffer, std::size_t n) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD got = 0;
    return readWaiting(handle_.get(), buffer, n, got, &at) ? got : 0;
}

// The share mode lets no other program open the file for writing while this
// one holds it, with or without locks of its own.
bool ExclusiveFile::unchangedSinceOpened() const {
    return true;
}

} // namespace limvar
