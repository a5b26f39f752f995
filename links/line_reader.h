// The line rules of the list file: a line ends at CR, and an LF directly
// after that CR belongs to the line end; a bare LF is an ordinary byte; the
// end of the data ends the last line; a Ctrl-Z (0x1A) ends what is readable.
#pragma once

#include <cstddef>
#include <string_view>

namespace limvar {

constexpr char kCtrlZ = '\x1A';

// One line of the data: its bytes, where they start, and where the next
// line starts (after the line end).
struct LineSpan {
    std::string_view text;
    std::size_t begin;
    std::size_t next;
};

// The part of the data before the first Ctrl-Z (all of it when there is none).
inline std::string_view readablePart(std::string_view data) {
    std::size_t z = data.find(kCtrlZ);
    return z == std::string_view::npos ? data : data.substr(0, z);
}

// Calls f(LineSpan) for each readable line in order while f returns true.
template <class F> void forEachLine(std::string_view data, F&& f) {
    std::string_view readable = readablePart(data);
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
        if (!f(LineSpan{readable.substr(pos, end - pos), pos, next}))
            return;
        pos = next;
    }
}

} // namespace limvar
