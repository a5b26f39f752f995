// A page's title (UTF-8) as the description of a list line, in
// Windows-1251. The import's conversion (links/line_from_text.h: closest
// forms for characters the code page lacks) is declared but not built yet;
// until it is, this seam drops such characters and counts them, and never
// stores a "?" in their place.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace limvar {

struct ListText {
    std::string bytes;       // Windows-1251
    std::size_t dropped = 0; // characters the code page cannot hold
};

ListText titleForList(std::string_view utf8);

} // namespace limvar
