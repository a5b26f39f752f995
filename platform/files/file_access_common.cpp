#include "platform/files/file_access.h"

#include "platform/files/free_name.h"
#include "platform/system/io_error.h"

namespace limvar {

std::string readToEnd(std::uint64_t expectedSize,
                      const std::function<std::size_t(char*, std::size_t)>& read) {
    // One byte more than the file holds, so that a file that grew meanwhile
    // is noticed and read to its end.
    std::string data(static_cast<std::size_t>(expectedSize) + 1, '\0');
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
    SharedReadFile file(name);
    return readToEnd(file.size(),
                     [&](char* buffer, std::size_t n) { return file.read(buffer, n); });
}

std::string readToEnd(ExclusiveFile& file) {
    std::uint64_t at = 0;
    return readToEnd(file.handle_.size(), [&](char* buffer, std::size_t n) {
        const std::size_t got = file.readAt(at, buffer, n);
        at += got;
        return got;
    });
}

// Read, then written as any rewrite: a copy of the system's would hand the
// copy the source's attributes (on Windows, read-only among them).
void copyFileAtomically(const std::string& source, const std::string& destination) {
    writeCopyAtomically(destination, readWholeFile(source), source);
}

std::string copyFileToFreeName(const std::string& source,
                               const std::function<std::string(int)>& names) {
    const std::string content = readWholeFile(source);
    const FilePiece whole = FilePiece::of(content);
    return writeCopyAtFreeName(names, std::span<const FilePiece>(&whole, 1), source);
}

std::string placeAtFreeName(const std::function<std::string(int)>& names,
                            const std::function<bool(const std::string&)>& place) {
    // Far more than a folder holds of one name's copies; a bound all the same.
    constexpr int kMostNames = 10000;
    for (int n = 1; n <= kMostNames; ++n) {
        const std::string name = names(n);
        if (resolveName(name) == name && place(name))
            return name;
    }
    throw IoError(kFileExists);
}

} // namespace limvar
