#include "links/list_file_write.h"

#include "links/line_reader.h"
#include "links/list_file.h"
#include "platform/file_access.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace limvar {

namespace {

// A Ctrl-Z this close to the end is cut away before an append.
constexpr std::size_t kCutCtrlZWithin = 128;

bool endsWithoutLineEnd(std::string_view readable) {
    if (readable.empty())
        return false;
    const char last = readable.back();
    if (last == '\r')
        return false;
    return !(last == '\n' && readable.size() >= 2 && readable[readable.size() - 2] == '\r');
}

// How many bytes of data are CR. A list at the limit is a few megabytes and
// an add counts them all: fixed blocks of 64 let the compiler compare many
// bytes at once.
std::size_t countCr(std::string_view data) {
    const auto* p = reinterpret_cast<const unsigned char*>(data.data());
    std::size_t n = 0;
    std::size_t i = 0;
    for (; i + 64 <= data.size(); i += 64) {
        unsigned char inBlock = 0;
        for (int j = 0; j < 64; ++j)
            inBlock += p[i + j] == '\r';
        n += inBlock;
    }
    for (; i < data.size(); ++i)
        n += p[i] == '\r';
    return n;
}

// What an append needs to know of the file before it writes.
struct AppendScan {
    bool ctrlZ = false;     // the file holds one (the rest was not looked at)
    long long lineEnds = 0; // CRs
    char tail[2] = {};      // the file's last bytes
    std::size_t tailSize = 0;
};

// Reads the file a block at a time: a list at the limit is a few megabytes
// and most adds need nothing but the count of its lines.
AppendScan scanForAppend(ExclusiveFile& file) {
    AppendScan scan;
    std::string block(std::size_t{1} << 16, '\0');
    for (std::uint64_t pos = 0;;) {
        const std::size_t got = file.readAt(pos, block.data(), block.size());
        if (got == 0)
            return scan;
        const std::string_view chunk(block.data(), got);
        if (chunk.find(kCtrlZ) != std::string_view::npos) {
            scan.ctrlZ = true;
            return scan;
        }
        scan.lineEnds += static_cast<long long>(countCr(chunk));
        if (got >= 2) {
            scan.tail[0] = chunk[got - 2];
        } else {
            scan.tail[0] = scan.tail[1];
        }
        scan.tail[1] = chunk[got - 1];
        scan.tailSize = std::min<std::size_t>(scan.tailSize + got, 2);
        pos += got;
    }
}

std::string lineToAdd(std::string_view readableEnd, std::string_view text) {
    std::string added;
    added.reserve(text.size() + 4);
    if (endsWithoutLineEnd(readableEnd))
        added += "\r\n";
    added += text;
    added += "\r\n";
    return added;
}

} // namespace

// The new line's index is the number of lines before it: one for each CR,
// and one more when the readable content ends without a line end (the CR LF
// written before the text then ends that line).
long long appendListLine(std::string_view text) {
    const std::string path = listFilePath();
    ExclusiveFile file(path, ExclusiveFile::IfMissing::Create);
    const AppendScan scan = scanForAppend(file);
    if (!scan.ctrlZ) {
        const std::string_view end(scan.tail + 2 - scan.tailSize, scan.tailSize);
        file.append(lineToAdd(end, text));
        return scan.lineEnds + (endsWithoutLineEnd(end) ? 1 : 0);
    }
    // A Ctrl-Z ends what is readable, so the new line has to go before it.
    const std::string data = file.readAll();
    const std::string_view readable = readablePart(data);
    std::string content(readable);
    content += lineToAdd(readable, text);
    if (data.size() - readable.size() > kCutCtrlZWithin)
        content.append(data, readable.size());
    replaceFileAtomically(path, content);
    return static_cast<long long>(countCr(readable)) + (endsWithoutLineEnd(readable) ? 1 : 0);
}

bool removeListLine(long long fileLine, std::string_view bytes) {
    if (fileLine < 0)
        return false;
    const std::string path = listFilePath();
    ExclusiveFile file(path, ExclusiveFile::IfMissing::Fail);
    const std::string data = file.readAll();
    long long index = 0;
    bool found = false;
    LineSpan line{};
    forEachLine(data, [&](const LineSpan& l) {
        if (index++ < fileLine)
            return true;
        found = l.text == bytes;
        line = l;
        return false;
    });
    if (!found)
        return false;

    std::string content;
    content.reserve(data.size() - (line.next - line.begin) + 1);
    content.append(data, 0, line.begin);
    // After a bare CR, an LF that opens the following line would join that
    // CR's line end and leave the line: the CR gets its LF instead.
    if (line.begin > 0 && data[line.begin - 1] == '\r' && line.next < data.size() &&
        data[line.next] == '\n')
        content += '\n';
    content.append(data, line.next);
    replaceFileAtomically(path, content);
    return true;
}

} // namespace limvar
