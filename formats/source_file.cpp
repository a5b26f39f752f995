#include "formats/source_file.h"

#include "formats/bookmark.h"
#include "platform/files/file_access.h"
#include "platform/system/io_error.h"

namespace limvar {

std::string readSourceFile(const std::string& path, std::size_t maxBytes) {
    try {
        if (entryKind(path) == EntryKind::Missing)
            throw IoError(kFileNotFound);
        SharedReadFile file(path);
        if (file.size() > maxBytes)
            throw FormatError(path + ": larger than " + std::to_string(maxBytes >> 20) +
                              " MiB, more than any bookmark file; nothing was read");
        std::string data;
        data.resize(static_cast<std::size_t>(file.size()));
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

} // namespace limvar
