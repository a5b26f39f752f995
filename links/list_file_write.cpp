#include "links/list_file_write.h"

#include "links/line_reader.h"
#include "links/list_file.h"
#include "platform/file_access.h"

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

long long countLines(std::string_view readable) {
    long long n = 0;
    forEachLine(readable, [&](const LineSpan&) {
        ++n;
        return true;
    });
    return n;
}

} // namespace

long long appendListLine(std::string_view text) {
    const std::string path = listFilePath();
    ExclusiveFile file(path, ExclusiveFile::IfMissing::Create);
    const std::string data = file.readAll();
    const std::string_view readable = readablePart(data);
    const long long newLine = countLines(readable);

    std::string added;
    added.reserve(text.size() + 4);
    if (endsWithoutLineEnd(readable))
        added += "\r\n";
    added += text;
    added += "\r\n";

    if (readable.size() == data.size()) {
        file.append(added);
        return newLine;
    }
    // A Ctrl-Z ends what is readable, so the new line has to go before it.
    std::string content(readable);
    content += added;
    if (data.size() - readable.size() > kCutCtrlZWithin)
        content.append(data, readable.size());
    replaceFileAtomically(path, content);
    return newLine;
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
