/*
 * Turns a line's bytes into one row's text, with marks standing in for control characters.
 */
#include "form/shown_row.h"

#include "links/codepage.h"
#include "links/shown_mark.h"

std::u16string shownRow(std::string_view bytes) {
    // The cut comes before decoding, so a 5000-byte line decodes only 1024 bytes.
    std::u16string text = limvar::cp1251ToUtf16(bytes.substr(0, kShownRowBytes));
    for (char16_t& c : text)
        if (limvar::isShownAsMark(static_cast<char32_t>(c)))
            c = u'\uFFFD';
    return text;
}
