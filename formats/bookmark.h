// A bookmark as another program keeps it, UTF-8, and what reading a file of
// them met besides.
#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>

namespace limvar {

struct Bookmark {
    std::string address;
    std::string title;
    std::string folder; // the folders it stands in, outermost first, "/" between
    std::string note;   // a description of its own (the <DD> text)
    // Of a bookmark file this program exported: the list line it was made
    // of (Windows-1251), which an import takes as it is.
    std::optional<std::string> line;
};

// What a reader passed over.
struct ReadCounts {
    std::size_t skipped = 0;       // javascript: and place: addresses, and bookmarks without one
    std::size_t largeUrlFiles = 0; // .url files of a folder too large for a shortcut
};

// A file that is no bookmark file of its kind, or one that asks for more
// than a reader gives (nesting, length): its text says which and where.
class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The limits every reader keeps, so that a hostile file costs bounded memory
// and time: a source file of at most 256 MiB, folders at most 256 deep, an
// address, title or note of at most 1 MiB.
inline constexpr std::size_t kMaxSourceBytes = std::size_t{256} << 20;
inline constexpr std::size_t kMaxFolderDepth = 256;
inline constexpr std::size_t kMaxFieldBytes = std::size_t{1} << 20;

// True for the addresses a list has no use for: "javascript:" (bookmarklets)
// and "place:" (Firefox's smart folders), in any case, and an empty one.
bool isSkippedAddress(std::string_view address);

} // namespace limvar
