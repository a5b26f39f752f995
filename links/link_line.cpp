#include "links/link_line.h"

#include <algorithm>

namespace limvar {

std::string DecodeStars(std::string_view text) {
    std::string out(text);
    std::replace(out.begin(), out.end(), '*', ' ');
    return out;
}

ShownLink splitLinkLine(std::string_view line) {
    std::size_t space = line.find(' ');
    if (space == std::string_view::npos)
        return {DecodeStars(line), {}};
    return {DecodeStars(line.substr(0, space)), DecodeStars(line.substr(space))};
}

std::string_view doubleClickTarget(std::string_view line) {
    // A first space among the first five bytes does not end the address:
    // "abc def" opens as a whole.
    std::size_t space = line.find(' ');
    if (space != std::string_view::npos && space >= 5)
        return line.substr(0, space);
    return line;
}

} // namespace limvar
