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
// Inline for ASCII and the Russian alphabet's А..я (0xC0..0xFF), which most
// text is made of; the table for the rest.
int unicodeToCp1251Table(char32_t c);
inline int unicodeToCp1251(char32_t c) {
    if (c < 0x80)
        return static_cast<int>(c);
    if (c >= 0x410 && c < 0x450)
        return static_cast<int>(c - 0x410 + 0xC0);
    return unicodeToCp1251Table(c);
}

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
// Inline: the import decodes every character of every bookmark with it.
inline std::optional<char32_t> nextUtf8(std::string_view s, std::size_t& i) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
        ++i;
        return b;
    }
    if ((b & 0xE0) == 0xC0) { // two bytes, as Cyrillic: on their own, without a loop
        const auto cont = i + 1 < s.size() ? static_cast<unsigned char>(s[i + 1]) : 0;
        if ((cont & 0xC0) != 0x80) {
            ++i;
            return std::nullopt;
        }
        i += 2;
        return static_cast<char32_t>(((b & 0x1F) << 6) | (cont & 0x3F));
    }
    char32_t c;
    int extra;
    if ((b & 0xF0) == 0xE0) {
        c = b & 0x0F;
        extra = 2;
    } else if ((b & 0xF8) == 0xF0) {
        c = b & 0x07;
        extra = 3;
    } else {
        ++i;
        return std::nullopt;
    }
    if (i + static_cast<std::size_t>(extra) >= s.size()) {
        ++i;
        return std::nullopt;
    }
    for (int k = 1; k <= extra; ++k) {
        unsigned char cont = static_cast<unsigned char>(s[i + k]);
        if ((cont & 0xC0) != 0x80) {
            ++i;
            return std::nullopt;
        }
        c = (c << 6) | (cont & 0x3F);
    }
    i += static_cast<std::size_t>(extra) + 1;
    return c;
}

// True when the text is UTF-8 through and through, as nextUtf8 reads it.
bool isUtf8(std::string_view s);

// Appends the UTF-8 form of c.
void appendUtf8(std::string& out, char32_t c);

} // namespace limvar
