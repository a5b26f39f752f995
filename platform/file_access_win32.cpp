#include "platform/file_access.h"

#include "platform/io_error.h"
#include "platform/wide_text_win32.h"

#include <chrono>
#include <thread>
#include <windows.h>

namespace limvar {

EntryKind entryKind(const std::string& name) {
    DWORD attrs = GetFileAttributesW(widen(name).c_str());
    if (attrs == INVALID_FILE_ATTRIBUTES)
        return EntryKind::Missing;
    return (attrs & FILE_ATTRIBUTE_DIRECTORY) ? EntryKind::Directory : EntryKind::File;
}

std::string resolveName(const std::string& name) {
    return name;
}

void createEmptyFile(const std::string& name) {
    HANDLE h = CreateFileW(widen(name).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        throwLastIoError();
    CloseHandle(h);
}

SharedReadFile::SharedReadFile(const std::string& name) {
    using Clock = std::chrono::steady_clock;
    auto deadline = Clock::now() + std::chrono::milliseconds(kLockWaitMilliseconds);
    for (;;) {
        HANDLE h = CreateFileW(widen(name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            handle_ = reinterpret_cast<intptr_t>(h);
            return;
        }
        if (GetLastError() != ERROR_SHARING_VIOLATION || Clock::now() >= deadline)
            throwLastIoError();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

SharedReadFile::~SharedReadFile() {
    CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

std::size_t SharedReadFile::read(char* buffer, std::size_t n) {
    DWORD got = 0;
    DWORD want = n > 0x40000000 ? 0x40000000 : static_cast<DWORD>(n);
    if (!ReadFile(reinterpret_cast<HANDLE>(handle_), buffer, want, &got, nullptr))
        throwLastIoError();
    return got;
}

std::uint64_t SharedReadFile::size() const {
    LARGE_INTEGER sz;
    if (!GetFileSizeEx(reinterpret_cast<HANDLE>(handle_), &sz))
        throwLastIoError();
    return static_cast<std::uint64_t>(sz.QuadPart);
}

std::string SharedReadFile::readAll() {
    std::string data(static_cast<std::size_t>(size()) + 1, '\0');
    std::size_t used = 0;
    for (;;) {
        if (used == data.size())
            data.resize(data.size() * 2);
        std::size_t got = read(data.data() + used, data.size() - used);
        if (got == 0)
            break;
        used += got;
    }
    data.resize(used);
    return data;
}

std::string readWholeFile(const std::string& name) {
    return SharedReadFile(name).readAll();
}

} // namespace limvar
