/*
 * Decodes HTML character references into UTF-8 and escapes the markup characters & < > ".
 * appendDecodedEntities copies text up to each "&" and asks decodeOne for the reference there. A
 * reference it cannot read is kept as a bare "&", and the scan goes on from the next byte.
 */
#include "formats/html_entities.h"

#include "links/codepage.h"

#include <charconv>

namespace limvar {

namespace {

struct Named {
    std::string_view name;
    std::string_view text;
};

// Names match case-sensitively and only as listed: "AMP" decodes, "Amp" stays as text.
constexpr Named kNamed[] = {{"amp", "&"},  {"lt", "<"},          {"gt", ">"},  {"quot", "\""},
                            {"apos", "'"}, {"nbsp", "\xC2\xA0"}, {"AMP", "&"}, {"LT", "<"},
                            {"GT", ">"},   {"QUOT", "\""},       {"#39", "'"}};

// The text of the reference that "&" at text[0] begins, and its length;
// nothing when it is none.
bool decodeOne(std::string_view text, std::string& out, std::size_t& length) {
    // The ";" must lie within 12 bytes of the "&": "&#x1F600;" (";" at 8) passes, a longer
    // reference does not.
    const std::size_t semi = text.find(';', 1);
    if (semi == std::string_view::npos || semi > 12)
        return false;
    const std::string_view name = text.substr(1, semi - 1);
    // The length counts both "&" and ";": "&amp;" is 5.
    length = semi + 1;
    for (const Named& n : kNamed)
        if (name == n.name) {
            out += n.text;
            return true;
        }
    if (name.size() < 2 || name[0] != '#')
        return false;
    const bool hex = name[1] == 'x' || name[1] == 'X';
    const std::string_view digits = name.substr(hex ? 2 : 1);
    unsigned long code = 0;
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
    // Trailing characters, no digits ("&#x;"), zero, values above 0x10FFFF and surrogates are all
    // refused. "&#x41;" gives "A".
    if (error != std::errc() || end != digits.data() + digits.size() || digits.empty() ||
        code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return false;
    appendUtf8(out, static_cast<char32_t>(code));
    return true;
}

} // namespace

std::string decodeEntities(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    appendDecodedEntities(out, text);
    return out;
}

void appendDecodedEntities(std::string& out, std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t amp = text.find('&', i);
        // When no "&" is left, amp is npos, amp - i is huge, and substr takes the rest of the
        // text.
        out += text.substr(i, amp - i);
        if (amp == std::string_view::npos)
            break;
        std::size_t length = 0;
        if (decodeOne(text.substr(amp), out, length)) {
            i = amp + length;
        } else {
            out += '&';
            i = amp + 1;
        }
    }
}

std::string encodeEntities(std::string_view text) {
    std::string out;
    // An eighth more room is reserved for the longer escapes.
    out.reserve(text.size() + text.size() / 8);
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        // All other bytes, UTF-8 included, are copied as they are.
        default:
            out += c;
        }
    }
    return out;
}

} // namespace limvar
