#include "links/file_lines.h"

#include "links/filter_scan.h"
#include "links/line_scanner.h"
#include "platform/files/file_access.h"

namespace limvar {

void forEachFileLine(const std::string& path,
                     const std::function<void(std::string_view line, long long index)>& f) {
    SharedReadFile file(path);
    LineScanner scanner;
    std::string buffer;     // the file's bytes from offset base on
    std::uint64_t base = 0; // of buffer's first byte
    std::uint64_t kept = 0; // where the line not yet reported begins
    long long index = 0;
    auto report = [&](const LineBounds& b) {
        f(std::string_view(buffer).substr(b.begin - base, b.end - b.begin), index++);
        kept = b.next;
        return true;
    };
    std::string block(kFilterBlockSize, '\0');
    for (;;) {
        const std::size_t n = file.read(block.data(), block.size());
        if (n == 0)
            break;
        // Only the unfinished line stays from the blocks before.
        const std::uint64_t drop = std::min<std::uint64_t>(kept - base, buffer.size());
        buffer.erase(0, drop);
        base += drop;
        buffer.append(block.data(), n);
        if (!scanner.feed(std::string_view(block.data(), n), report))
            return;
    }
    scanner.finish(report);
}

} // namespace limvar
