// Plain, byte-at-a-time statements of what adding a line to the list file
// and removing one must do, written apart from the program's code so that
// the fuzzers can hold the two against each other.
#pragma once

#include "tests/fuzz/reference_lines.h"

#include <cstddef>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

// Where one readable line lies: its bytes are [begin, end), its line end
// [end, next).
struct ReferenceSpan {
    std::size_t begin;
    std::size_t end;
    std::size_t next;
};

// How many bytes come before the first Ctrl-Z (all of them when none).
inline std::size_t referenceReadableSize(std::string_view data) {
    std::size_t i = 0;
    while (i < data.size() && data[i] != '\x1A')
        ++i;
    return i;
}

inline std::vector<ReferenceSpan> referenceSpans(std::string_view data) {
    const std::size_t readable = referenceReadableSize(data);
    std::vector<ReferenceSpan> spans;
    std::size_t begin = 0;
    for (std::size_t i = 0; i < readable; ++i) {
        if (data[i] != '\r')
            continue;
        std::size_t next = i + 1;
        if (next < readable && data[next] == '\n')
            ++next;
        spans.push_back({begin, i, next});
        begin = next;
        i = next - 1;
    }
    if (begin < readable)
        spans.push_back({begin, readable, readable});
    return spans;
}

// The file after text was added as its new last line: the readable content
// stays byte for byte; its last line gets a CR LF when it has no line end,
// and a bare CR at its end gets an LF when the text starts with one; then
// the text and CR LF. What follows the first Ctrl-Z stays when it is more
// than 128 bytes, and is cut otherwise.
inline std::string referenceAppend(std::string_view data, std::string_view text) {
    const std::size_t readable = referenceReadableSize(data);
    std::string out(data.substr(0, readable));
    const bool endsInCr = readable > 0 && data[readable - 1] == '\r';
    const bool endsInCrLf =
        readable > 1 && data[readable - 1] == '\n' && data[readable - 2] == '\r';
    if (readable > 0 && !endsInCr && !endsInCrLf)
        out += "\r\n";
    if (endsInCr && !text.empty() && text[0] == '\n')
        out += "\n";
    out += text;
    out += "\r\n";
    if (data.size() - readable > 128)
        out += data.substr(readable);
    return out;
}

// The file after the line at span was removed with its line end: the bytes
// before it and from the next line on stay. One byte is added when the line
// followed a bare CR and the next line starts with an LF: that LF would join
// the CR's line end, so the CR gets an LF of its own and the next line keeps
// its LF.
inline std::string referenceRemove(std::string_view data, const ReferenceSpan& line) {
    std::string out(data.substr(0, line.begin));
    if (line.begin > 0 && data[line.begin - 1] == '\r' && line.next < data.size() &&
        data[line.next] == '\n')
        out += "\n";
    out += data.substr(line.next);
    return out;
}

// A fuzzer's finding: the input that breaks a rule ends the run.
inline void check(bool ok) {
    if (!ok)
        std::abort();
}
