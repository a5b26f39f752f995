// The Windows-1251 code page: the bytes of the list file and their Unicode
// characters. The mapping is lossless for all 256 byte values (0x98, unused
// by the code page, stands for U+0098).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace limvar {

// The Unicode character of each byte.
extern const char16_t kCp1251ToUnicode[256];

// The byte that stands for this character, or -1 when the code page has none.
int unicodeToCp1251(char32_t c);

std::string cp1251ToUtf8(std::string_view bytes);

// Nothing when the text holds a character the code page cannot store (or is
// not valid UTF-8): such text is never stored with a stand-in character.
std::optional<std::string> utf8ToCp1251(std::string_view utf8);

} // namespace limvar
