#include "care/title_text.h"

#include "links/codepage.h"

namespace limvar {

ListText titleForList(std::string_view utf8) {
    ListText out;
    const std::u16string text = utf8ToUtf16(utf8);
    bool space = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size()) {
            ++i; // a character beyond the first plane: none of the code page's
            ++out.dropped;
            continue;
        }
        const int byte = unicodeToCp1251(c);
        // The control bytes no line holds (CR, Ctrl-Z) never come: the
        // title's white space is folded already.
        if (byte < 0 || byte < 0x20) {
            ++out.dropped;
            continue;
        }
        // A dropped character between two spaces leaves one.
        if (byte == ' ' && space)
            continue;
        space = byte == ' ';
        out.bytes += static_cast<char>(byte);
    }
    while (!out.bytes.empty() && out.bytes.back() == ' ')
        out.bytes.pop_back();
    return out;
}

} // namespace limvar
