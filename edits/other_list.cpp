/*
 * Turns another list's bytes into this list's lines and refuses any copy that holds a NUL byte.
 * When the readable part holds no kLineEnd, each LF in that part becomes one.
 */
#include "edits/other_list.h"

#include "formats/bookmark.h"
#include "links/line_scanner.h"

#include <algorithm>
#include <string_view>

namespace limvar {

std::string linesOfOtherList(const std::string& path, std::string data) {
    const std::string_view readable = readablePart(data);
    const bool lfEnds = readable.find(kLineEnd) == std::string_view::npos;
    if (const std::size_t nul = data.find('\0'); nul != std::string::npos) {
        const auto line =
            1 + std::count(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(nul),
                           lfEnds ? kLineEndLf : kLineEnd);
        throw FormatError(path + ": line " + std::to_string(line) +
                          ": a NUL byte: this is no list; nothing was merged");
    }
    if (lfEnds)
        std::replace(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(readable.size()),
                     kLineEndLf, kLineEnd);
    return data;
}

} // namespace limvar
