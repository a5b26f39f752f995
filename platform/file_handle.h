// A file the system holds open for this program, closed when its owner
// goes: a file descriptor on POSIX, a HANDLE on Windows.
#pragma once

#include <cstdint>

namespace limvar {

class FileHandle {
public:
#ifdef _WIN32
    using Native = void*; // a HANDLE; <windows.h> stays out of this header
#else
    using Native = int; // a file descriptor
#endif

    FileHandle() noexcept : native_(none()) {}
    // Takes over what an open returned, a failed open's value included.
    explicit FileHandle(Native native) noexcept : native_(native) {}
    ~FileHandle() {
        reset();
    }
    FileHandle(FileHandle&& other) noexcept : native_(other.release()) {}
    FileHandle& operator=(FileHandle&& other) noexcept {
        if (this != &other) {
            reset();
            native_ = other.release();
        }
        return *this;
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    bool isOpen() const noexcept {
        return native_ != none();
    }
    Native get() const noexcept {
        return native_;
    }
    // The file's size now.
    std::uint64_t size() const;
    // Closes the file and reports the system's failure as an IoError.
    void close();
    // Closes the file, if one is open, and lets any failure go.
    void reset() noexcept;

private:
    // The value of no file: -1, or INVALID_HANDLE_VALUE.
    static Native none() noexcept;
    Native release() noexcept {
        const Native native = native_;
        native_ = none();
        return native;
    }

    Native native_;
};

} // namespace limvar
