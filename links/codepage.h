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

// The text of the window's boxes and labels is UTF-16, as both toolkits
// keep it. Every byte has its character, so the first never fails; the
// second gives nothing for a character the code page cannot store, a lone
// surrogate included.
std::u16string cp1251ToUtf16(std::string_view bytes);
std::optional<std::string> utf16ToCp1251(std::u16string_view text);

// Between UTF-16 and UTF-8 (the opener's and the error texts' encoding). A
// lone surrogate or a malformed UTF-8 sequence becomes U+FFFD.
std::string utf16ToUtf8(std::u16string_view text);
std::u16string utf8ToUtf16(std::string_view utf8);

// The character that starts at s[i], and i moved past it; nothing for a
// malformed sequence (i then moves one byte).
std::optional<char32_t> nextUtf8(std::string_view s, std::size_t& i);

// Appends the UTF-8 form of c.
void appendUtf8(std::string& out, char32_t c);

} // namespace limvar
