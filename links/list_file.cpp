#include "links/list_file.h"

#include "links/line_reader.h"
#include "platform/file_access.h"

namespace limvar {

std::string listFilePath() {
    return resolveName(kListFileName);
}

bool listFileExists() {
    return entryKind(listFilePath()) == EntryKind::File;
}

LoadedLines splitListLines(std::string_view data) {
    LoadedLines out;
    forEachLine(data, [&](const LineSpan& line) {
        out.lines.emplace_back(line.text);
        if (out.lines.size() >= kMaxListLines) {
            out.truncated = true;
            return false;
        }
        return true;
    });
    return out;
}

LoadedLines readListFile() {
    return splitListLines(readWholeFile(listFilePath()));
}

} // namespace limvar
