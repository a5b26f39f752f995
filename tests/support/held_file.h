// Another program that holds the list file for writing while it lives: on
// Linux an exclusive flock() on its own descriptor, on Windows a handle that
// shares nothing. The program's opens meet it as Windows' sharing violation
// (I/O error 32).
#pragma once

#include <string>

#ifdef _WIN32
#include "links/codepage.h"

#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

class HeldByAWriter {
public:
    explicit HeldByAWriter(const std::string& name) {
#ifdef _WIN32
        const std::u16string wide = limvar::utf8ToUtf16(name);
        handle_ = CreateFileW(reinterpret_cast<const wchar_t*>(wide.c_str()),
                              GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
        held_ = handle_ != INVALID_HANDLE_VALUE;
#else
        fd_ = open(name.c_str(), O_RDWR | O_CLOEXEC);
        held_ = fd_ >= 0 && flock(fd_, LOCK_EX) == 0;
#endif
    }
    ~HeldByAWriter() {
        release();
    }
    HeldByAWriter(const HeldByAWriter&) = delete;
    HeldByAWriter& operator=(const HeldByAWriter&) = delete;

    bool held() const {
        return held_;
    }
    void release() {
#ifdef _WIN32
        if (handle_ != INVALID_HANDLE_VALUE)
            CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
#else
        if (fd_ >= 0)
            close(fd_);
        fd_ = -1;
#endif
        held_ = false;
    }

private:
#ifdef _WIN32
    HANDLE handle_ = INVALID_HANDLE_VALUE;
#else
    int fd_ = -1;
#endif
    bool held_ = false;
};
