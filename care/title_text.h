// A page's title (UTF-8) as the description of a list line, in
// Windows-1251: the characters the code page lacks are dropped and
// counted, never stored as a "?" (the import's links/line_from_text.h puts
// closest forms in their place instead).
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
