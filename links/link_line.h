// A link line's two halves: the address before its first space and the
// description from that space on, with "*" standing for a space.
#pragma once

#include <string>
#include <string_view>

namespace limvar {

// The text with every "*" replaced by a space.
std::string DecodeStars(std::string_view text);

// What a click shows: the decoded address, and the decoded description
// beginning with the space itself (empty when the line has no space).
struct ShownLink {
    std::string address;
    std::string description;
};

// The split is taken at the first space of the line as stored, so a "*"
// never splits it.
ShownLink splitLinkLine(std::string_view line);

// What a double click opens, not decoded: the address when the first space
// comes after the fifth byte, otherwise the whole line.
std::string_view doubleClickTarget(std::string_view line);

} // namespace limvar
