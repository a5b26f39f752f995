// A file the system holds open for this program, closed when its owner
// goes: a file descriptor on POSIX, a HANDLE on Windows.
#pragma once

#include <cstdint>
#include <optional>

namespace limvar {

// One state of a file: which file it is, its size and the time of its last
// change. Two equal stamps mean the same bytes, as far as the system tells
// (a write that keeps the size within one tick of the clock goes unseen).
struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t file = 0;
    std::uint64_t size = 0;
    std::int64_t changedSeconds = 0;
    long changedNanoseconds = 0;
    // The time of the last change of the file's state (POSIX st_ctime),
    // which no program can set back: an edit that keeps the size and puts
    // the time of last change back (touch -r) still moves it.
    std::int64_t statusSeconds = 0;
    long statusNanoseconds = 0;
    bool operator==(const FileStamp&) const = default;
};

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
    // The file's state now; none where the system cannot tell it (Windows
    // keeps no time of last change that every write moves on).
    std::optional<FileStamp> stamp() const;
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
