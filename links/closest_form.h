// The closest form in Windows-1251 of a character the code page lacks:
// letters without their accents ("é" -> "e", "ß" -> "ss"), typographic
// signs by their plain kin ("‐" -> "-", "″" -> '"'), full-width Latin by
// Latin, the other spaces by a space.
#pragma once

#include <string_view>

namespace limvar {

// The replacement (ASCII), or an empty view when the character has none
// and is best dropped.
std::string_view closestForm(char32_t c);

} // namespace limvar
