// Files in the current directory: names matched without regard to case, and
// opening with the sharing the list file needs (others may read while we
// read; nobody writes while we read or write). Every failure is an IoError.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace limvar {

enum class EntryKind { Missing, File, Directory, Other };

// What stands at this name (links followed).
EntryKind entryKind(const std::string& name);

// The entry of the current directory that this name means: the name itself
// when something stands there, else an entry whose name differs only in the
// case of ASCII letters (a regular file preferred), else the name unchanged.
// On Windows the file system does this and the name comes back as given.
std::string resolveName(const std::string& name);

// Creates an empty file (fails when anything stands at the name).
void createEmptyFile(const std::string& name);

// A file open for reading under a shared lock: other programs may read it,
// none that takes the lock may write it. A lock held by another writer for
// longer than a short wait is error 32.
class SharedReadFile {
public:
    explicit SharedReadFile(const std::string& name);
    ~SharedReadFile();
    SharedReadFile(const SharedReadFile&) = delete;
    SharedReadFile& operator=(const SharedReadFile&) = delete;

    // Reads up to n bytes; 0 at the end of the file.
    std::size_t read(char* buffer, std::size_t n);
    // The rest of the file from the current position.
    std::string readAll();
    std::uint64_t size() const;

private:
    intptr_t handle_;
};

// The whole content of a file, read under a shared lock.
std::string readWholeFile(const std::string& name);

// How long an open waits for another program's conflicting lock before it
// reports error 32.
constexpr int kLockWaitMilliseconds = 1500;

} // namespace limvar
