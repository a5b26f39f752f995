// Writes that put their bytes on disk whole: all of a buffer, the pieces of
// a new file, a line appended within the file's last page.
#include "platform/files/file_write_win32.h"

#include "platform/system/io_error.h"

#include <algorithm>
#include <string>

namespace limvar {

void writeAll(HANDLE h, std::string_view data) {
    while (!data.empty()) {
        DWORD want = data.size() > 0x40000000 ? 0x40000000 : static_cast<DWORD>(data.size());
        DWORD put = 0;
        if (!WriteFile(h, data.data(), want, &put, nullptr))
            throwLastIoError();
        if (put == 0)
            throw IoError(kDiskFull);
        data.remove_prefix(put);
    }
}

void writeAll(HANDLE h, std::span<const FilePiece> pieces) {
    std::string buffer;
    for (const FilePiece& piece : pieces) {
        if (!piece.from) {
            writeAll(h, piece.bytes);
            continue;
        }
        buffer.resize(std::min<std::uint64_t>(piece.length, std::uint64_t{1} << 20));
        for (std::uint64_t done = 0; done < piece.length;) {
            const std::size_t want = std::min<std::uint64_t>(piece.length - done, buffer.size());
            const std::size_t got = piece.from->readAt(piece.offset + done, buffer.data(), want);
            if (got == 0) // the file is shorter than it was when it was read
                throw IoError(kSharingViolation);
            writeAll(h, std::string_view(buffer.data(), got));
            done += got;
        }
    }
}

void syncOrThrow(HANDLE h) {
    if (!FlushFileBuffers(h))
        throwLastIoError();
}

bool ExclusiveFile::appendWithinPage(std::string_view data) {
    constexpr long long kPage = 4096;
    HANDLE h = handle_.get();
    LARGE_INTEGER zero{}, oldEnd;
    if (!SetFilePointerEx(h, zero, &oldEnd, FILE_END))
        throwLastIoError();
    if (oldEnd.QuadPart % kPage + static_cast<long long>(data.size()) > kPage)
        return false;
    try {
        writeAll(h, data);
        syncOrThrow(h);
    } catch (const IoError&) {
        // Whatever part of the line got in goes again; the error stands.
        if (SetFilePointerEx(h, oldEnd, nullptr, FILE_BEGIN) && SetEndOfFile(h))
            FlushFileBuffers(h);
        throw;
    }
    return true;
}

} // namespace limvar
