#include "links/file_lines.h"

#include "links/filter_scan.h"
#include "links/line_scanner.h"
#include "platform/files/file_access.h"

#include <algorithm>
#include <cstring>

namespace limvar {

namespace {

// f(line, index, offset) for each line of the file from where it stands,
// while f answers true.
template <class F> void eachLine(SharedReadFile& file, F&& f) {
    LineScanner scanner;
    // The file's bytes from offset base on: the unfinished line of the
    // blocks before, then the block just read, each block read in place.
    std::string buffer(kFilterBlockSize, '\0');
    std::size_t used = 0;   // of buffer
    std::uint64_t base = 0; // of buffer's first byte
    std::uint64_t kept = 0; // where the line not yet reported begins
    long long index = 0;
    auto report = [&](const LineBounds& b) {
        kept = b.next;
        return f(std::string_view(buffer.data() + (b.begin - base), b.end - b.begin), index++,
                 b.begin);
    };
    for (;;) {
        // Only the unfinished line stays from the blocks before.
        const auto drop = static_cast<std::size_t>(std::min<std::uint64_t>(kept - base, used));
        std::memmove(buffer.data(), buffer.data() + drop, used - drop);
        used -= drop;
        base += drop;
        if (buffer.size() < used + kFilterBlockSize)
            buffer.resize(used + kFilterBlockSize);
        const std::size_t n = file.read(buffer.data() + used, kFilterBlockSize);
        if (n == 0)
            break;
        const std::string_view block(buffer.data() + used, n);
        used += n;
        if (!scanner.feed(block, report))
            return;
    }
    scanner.finish(report);
}

} // namespace

void forEachFileLine(const std::string& path,
                     const std::function<void(std::string_view line, long long index)>& f) {
    SharedReadFile file(path);
    eachLine(file, [&](std::string_view line, long long index, std::uint64_t) {
        f(line, index);
        return true;
    });
}

void forEachFileLine(
    SharedReadFile& file,
    const std::function<bool(std::string_view line, long long index, std::uint64_t offset)>& f) {
    eachLine(file, f);
}

} // namespace limvar
