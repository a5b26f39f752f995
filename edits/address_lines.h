// The list's lines by their address, as the browser host asks for them: the
// first line with an address, and a new line added only when no line has
// its address yet.
#pragma once

#include "platform/files/file_access.h"

#include <optional>
#include <string>
#include <string_view>

namespace limvar {

// The first line among lines (whole lines from a line's start, by the line
// rules) whose address is address.
std::optional<std::string_view> lineWithAddress(std::string_view lines, std::string_view address);

// The first readable line of the list file with the address, read a block
// at a time under a shared lock, and the state of the file it was read from
// (none where the system cannot tell, or when there is no list).
struct FoundLine {
    std::optional<std::string> line;
    std::optional<FileStamp> stamp;
};
FoundLine listLineWithAddress(std::string_view address);

// Appends line unless a line of the list has its address (up to its first
// space) already: gives that line then, nothing when line was added.
// Looked for first without the writer's lock; then, under it, looked for
// again only when the list changed since, so that two hosts adding the same
// page at once add it once.
std::optional<std::string> addUnlessAddressListed(const std::string& line);

} // namespace limvar
