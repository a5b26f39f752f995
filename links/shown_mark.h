// Which characters of a line are drawn as the mark "\xEF\xBF\xBD" (U+FFFD),
// on every face and in every printed line that may reach a terminal: the
// controls, that is C0 (the tab and a bare LF too), DEL and C1, among them
// the list's byte 0x98 (U+0098). A row stays one row, a field one field,
// and a line of the file never moves a terminal's cursor or starts a
// control string there. The bytes themselves stay whole.
#pragma once

#include "links/codepage.h"

#include <string_view>

namespace limvar {

inline constexpr std::string_view kShownMarkUtf8 = "\xEF\xBF\xBD";

constexpr bool isShownAsMark(char32_t c) {
    return c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0);
}

// A byte of the list (Windows-1251).
inline bool isShownAsMark(unsigned char listByte) {
    return isShownAsMark(static_cast<char32_t>(kCp1251ToUnicode[listByte]));
}

// The length of the control that starts at utf8[i] (one byte for C0 and
// DEL, two for C1), 0 for any other byte, a malformed one too.
inline std::size_t controlLengthAt(std::string_view utf8, std::size_t i) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    if (b < 0x80)
        return isShownAsMark(static_cast<char32_t>(b)) ? 1 : 0;
    const bool c1 = b == 0xC2 && i + 1 < utf8.size() &&
                    (static_cast<unsigned char>(utf8[i + 1]) & 0xE0) == 0x80; // C2 80..C2 9F
    return c1 ? 2 : 0;
}

} // namespace limvar
