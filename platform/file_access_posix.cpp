#include "platform/file_access.h"

#include "platform/io_error.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace limvar {

namespace {

bool equalsNoCase(const std::string& a, const char* b) {
    std::size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z')
            x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return i == a.size() && b[i] == '\0';
}

// Waits for a flock() lock, up to the wait limit; then error 32.
void lockOrThrow(int fd, int operation) {
    using Clock = std::chrono::steady_clock;
    auto deadline = Clock::now() + std::chrono::milliseconds(kLockWaitMilliseconds);
    while (flock(fd, operation | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK)
            throwLastIoError();
        if (Clock::now() >= deadline)
            throw IoError(kSharingViolation);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

} // namespace

EntryKind entryKind(const std::string& name) {
    struct stat st;
    if (stat(name.c_str(), &st) != 0)
        return EntryKind::Missing;
    if (S_ISREG(st.st_mode))
        return EntryKind::File;
    if (S_ISDIR(st.st_mode))
        return EntryKind::Directory;
    return EntryKind::Other;
}

std::string resolveName(const std::string& name) {
    if (entryKind(name) != EntryKind::Missing || name.find('/') != std::string::npos)
        return name;
    std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir("."), closedir);
    if (!dir)
        return name;
    std::vector<std::string> matches;
    while (dirent* e = readdir(dir.get())) {
        if (equalsNoCase(name, e->d_name))
            matches.emplace_back(e->d_name);
    }
    std::sort(matches.begin(), matches.end());
    for (const auto& m : matches)
        if (entryKind(m) == EntryKind::File)
            return m;
    return matches.empty() ? name : matches.front();
}

void createEmptyFile(const std::string& name) {
    int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (errno == EEXIST && entryKind(name) == EntryKind::Directory)
            throw IoError(kAccessDenied);
        throwLastIoError();
    }
    if (close(fd) != 0)
        throwLastIoError();
}

SharedReadFile::SharedReadFile(const std::string& name) {
    int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throwLastIoError();
    struct stat st;
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        int err = S_ISDIR(st.st_mode) ? EISDIR : errno;
        close(fd);
        throw IoError(ioCodeFromErrno(err));
    }
    try {
        lockOrThrow(fd, LOCK_SH);
    } catch (...) {
        close(fd);
        throw;
    }
    handle_ = fd;
}

SharedReadFile::~SharedReadFile() {
    close(static_cast<int>(handle_));
}

std::size_t SharedReadFile::read(char* buffer, std::size_t n) {
    for (;;) {
        ssize_t got = ::read(static_cast<int>(handle_), buffer, n);
        if (got >= 0)
            return static_cast<std::size_t>(got);
        if (errno != EINTR)
            throwLastIoError();
    }
}

std::uint64_t SharedReadFile::size() const {
    struct stat st;
    if (fstat(static_cast<int>(handle_), &st) != 0)
        throwLastIoError();
    return static_cast<std::uint64_t>(st.st_size);
}

std::string SharedReadFile::readAll() {
    std::string data;
    data.resize(static_cast<std::size_t>(size()) + 1);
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
