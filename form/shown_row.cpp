#include "form/shown_row.h"

#include "links/codepage.h"

std::u16string shownRow(std::string_view bytes) {
    std::u16string text = limvar::cp1251ToUtf16(bytes.substr(0, kShownRowBytes));
    for (char16_t& c : text)
        if (c < 0x20 || c == 0x7F)
            c = u'\uFFFD';
    return text;
}
