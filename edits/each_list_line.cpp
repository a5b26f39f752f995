/*
 * Reads the whole list file at once and counts its lines by the line rules, passing each one to
 * the callback. A missing file gives 0.
 */
#include "edits/each_list_line.h"

#include "links/line_scanner.h"
#include "links/list_file.h"
#include "platform/files/file_access.h"

namespace limvar {

long long forEachListLine(const std::function<void(std::string_view line)>& line) {
    const std::string path = listFilePath();
    if (entryKind(path) == EntryKind::Missing)
        return 0;
    const std::string data = readWholeFile(path);
    long long count = 0;
    forEachLine(std::string_view(data), [&](const LineSpan& span) {
        ++count;
        // line may be empty; then the lines are only counted.
        if (line)
            line(span.text);
        return true;
    });
    return count;
}

} // namespace limvar
