// The list's lines for the tests: forEachReferenceLine, a plain reading of the line
// rules written apart from the program's (as tests/fuzz/reference_lines.h
// is), that tests hold the program against; and the lines the program's own
// loader cuts from bytes or reads from the list file, one string each.
#pragma once

#include "links/list_file.h"

#include <string>
#include <string_view>
#include <vector>

namespace limvar {

// One line of the data: its bytes, where they start, and where the next
// line starts (after the line end).
struct ReferenceLine {
    std::string_view text;
    std::size_t begin;
    std::size_t next;
};

// Calls f(ReferenceLine) for each readable line in order while f returns true.
template <class F> void forEachReferenceLine(std::string_view data, F&& f) {
    const std::string_view readable = data.substr(0, data.find('\x1A'));
    std::size_t pos = 0;
    while (pos < readable.size()) {
        std::size_t cr = readable.find('\r', pos);
        std::size_t end = cr == std::string_view::npos ? readable.size() : cr;
        std::size_t next = end;
        if (cr != std::string_view::npos) {
            next = cr + 1;
            if (next < readable.size() && readable[next] == '\n')
                ++next;
        }
        if (!f(ReferenceLine{readable.substr(pos, end - pos), pos, next}))
            return;
        pos = next;
    }
}

struct LoadedLines {
    std::vector<std::string> lines; // in file order
    bool truncated = false;         // a 50,001st line was read and reading stopped
};

// The lines the program's line rules cut from data, at most kMaxListLines
// of them, as the loader keeps them.
inline LoadedLines splitListLines(std::string_view data) {
    LoadedLines out;
    LineScanner scanner;
    auto add = [&](const LineBounds& line) {
        out.lines.emplace_back(data.substr(line.begin, line.end - line.begin));
        out.truncated = out.lines.size() >= kMaxListLines;
        return !out.truncated;
    };
    if (scanner.feed(data, add))
        scanner.finish(add);
    return out;
}

// The list file as the window reads it.
inline LoadedLines readListFile() {
    LoadedRows loaded = readListRows();
    LoadedLines out;
    out.lines.reserve(loaded.rows.size());
    for (std::size_t i = 0; i < loaded.rows.size(); ++i)
        out.lines.emplace_back(loaded.rows.bytes(i));
    out.truncated = loaded.truncated;
    return out;
}

} // namespace limvar
