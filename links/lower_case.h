// Small letters of the Windows-1251 code page, as the system's ANSI lower
// case gives them: Latin and Cyrillic capitals become small letters, every
// other byte stays. Used to compare texts without regard to letter case.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace limvar {

// The small letter of a character of the Basic Latin and Cyrillic blocks (the
// only letters the code page holds); any other character comes back as it is.
char32_t unicodeLowerCase(char32_t c);

using ByteTable = std::array<unsigned char, 256>;

// For each byte, the byte of its character's small letter (the byte itself
// when the character has none in the code page).
const ByteTable& cp1251LowerCase();

std::string lowerCase(std::string_view bytes);

} // namespace limvar
