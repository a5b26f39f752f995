/*
 * Reads a whole source file into a string, but only after entryKind shows a regular file and its
 * size is within maxBytes. Any IoError on the way, including the missing-file case thrown here,
 * comes out as a FormatError that names the path. sizeText writes limits such as maxBytes for
 * these messages.
 */
#include "formats/source_file.h"

#include "platform/files/file_access.h"
#include "platform/system/io_error.h"

namespace limvar {

std::string readSourceFile(const std::string& path, std::size_t maxBytes) {
    try {
        switch (entryKind(path)) {
        case EntryKind::Missing:
            throw IoError(kFileNotFound);
        case EntryKind::File:
            break;
        case EntryKind::Directory:
        case EntryKind::Other: // a FIFO, a device, a socket: never opened
            throw FormatError(path + ": not a regular file (a FIFO, a device or a folder); nothing "
                                     "was read");
        }
        // Should a FIFO or a device take the name meanwhile, the open
        // refuses it (error 5) without reading.
        SharedReadFile file(path);
        if (file.size() > maxBytes)
            throw SourceTooLarge(path + ": larger than " + sizeText(maxBytes) +
                                 ", more than any bookmark file; nothing was read");
        std::string data;
        data.resize(static_cast<std::size_t>(file.size()));
        // Reads until the whole size is in or a read returns 0; a file that shrank meanwhile is
        // cut to what was got.
        std::size_t got = 0;
        while (got < data.size()) {
            const std::size_t n = file.read(data.data() + got, data.size() - got);
            if (n == 0)
                break;
            got += n;
        }
        data.resize(got);
        return data;
    } catch (const IoError& e) {
        throw FormatError(path + ": " + e.what());
    }
}

std::string sizeText(std::size_t bytes) {
    constexpr std::size_t kKiB = 1024;
    constexpr std::size_t kMiB = kKiB * kKiB;
    // Only exact multiples take a unit: 2097152 gives "2 MiB", 2048 gives "2 KiB", and 1536 gives
    // "1536 bytes".
    if (bytes >= kMiB && bytes % kMiB == 0)
        return std::to_string(bytes / kMiB) + " MiB";
    if (bytes >= kKiB && bytes % kKiB == 0)
        return std::to_string(bytes / kKiB) + " KiB";
    return std::to_string(bytes) + " bytes";
}

} // namespace limvar
