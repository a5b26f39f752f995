// The bookmark file reader on any bytes: it ends, with bookmarks or a
// FormatError, and every line made of what it found is a list line (no CR,
// no LF, no Ctrl-Z; the address has no space), as is the line a bookmark of
// this program's own export carries (no CR, no Ctrl-Z, not empty).
#include "formats/netscape_reader.h"
#include "links/line_from_text.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    limvar::ReadCounts counts;
    try {
        limvar::readNetscapeFile(
            bytes,
            [](const limvar::Bookmark& b) {
                const limvar::TextLine t = limvar::lineFromText(b.address, b.title + " " + b.note);
                const std::string_view line = t.line;
                if (line.find_first_of("\r\n\x1A") != std::string_view::npos)
                    std::abort();
                const std::size_t space = line.find(' ');
                if (line.substr(0, space).empty() && !b.address.empty())
                    std::abort();
                // A line of this program's own export is one the list can hold.
                if (b.line &&
                    (b.line->empty() || b.line->find_first_of("\r\x1A") != std::string::npos))
                    std::abort();
            },
            counts);
    } catch (const limvar::FormatError&) {
    }
    return 0;
}
