/*
 * Decodes character references to UTF-8, writes the four special characters as references, reads
 * tag attributes and finds the charset a page names. appendDecodedEntities copies the text between
 * "&"s and asks referenceAt about each one: the named table first, then "&#" numbers, with
 * appendUtf8 writing the character. metaCharsetLabel walks the meta tags with forEachMetaTag and
 * reads each through tagAttribute, using charsetParameter for a Content-Type.
 */
#include "links/html_text.h"

#include "links/codepage.h"
#include "platform/system/ascii_case.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace limvar {

namespace {

struct Named {
    std::string_view name;
    char32_t c;
};

// The names pages and bookmark files use; the rest of HTML's are rare in a
// title.
constexpr Named kNamed[] = {
    {"amp", '&'},      {"lt", '<'},       {"gt", '>'},       {"quot", '"'},     {"apos", '\''},
    {"AMP", '&'},      {"LT", '<'},       {"GT", '>'},       {"QUOT", '"'},     {"nbsp", 0xA0},
    {"mdash", 0x2014}, {"ndash", 0x2013}, {"laquo", 0xAB},   {"raquo", 0xBB},   {"hellip", 0x2026},
    {"copy", 0xA9},    {"reg", 0xAE},     {"trade", 0x2122}, {"bull", 0x2022},  {"middot", 0xB7},
    {"ldquo", 0x201C}, {"rdquo", 0x201D}, {"lsquo", 0x2018}, {"rsquo", 0x2019},
};

// The character of the reference that "&" at text[0] begins, and its
// length; nothing when it is none.
std::optional<char32_t> referenceAt(std::string_view text, std::size_t& length) {
    // The name may run to 11 characters; with no ";" by index 12 the "&" is plain text, while
    // "&hellip;" has its ";" at 7.
    const std::size_t semi = text.find(';', 1);
    if (semi == std::string_view::npos || semi > 12)
        return std::nullopt;
    const std::string_view name = text.substr(1, semi - 1);
    length = semi + 1;
    // Names match only in the letter case listed, which is why the capitals have entries of their
    // own.
    for (const Named& n : kNamed)
        if (name == n.name)
            return n.c;
    if (name.size() < 2 || name[0] != '#')
        return std::nullopt;
    // "&#x41;" gives the digits "41" in base 16, so 65, "A".
    const bool hex = name[1] == 'x' || name[1] == 'X';
    const std::string_view digits = name.substr(hex ? 2 : 1);
    unsigned long code = 0;
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
    // Rejects digits followed by junk ("&#12a;"), no digits, overflow, NUL, values past U+10FFFF
    // and surrogates.
    if (error != std::errc() || end != digits.data() + digits.size() || digits.empty() ||
        code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return std::nullopt;
    return static_cast<char32_t>(code);
}

bool isSpace(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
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
        // With no "&" left, amp - i is huge and substr takes the rest of the text.
        out += text.substr(i, amp - i);
        if (amp == std::string_view::npos)
            break;
        std::size_t length = 0;
        if (const std::optional<char32_t> c = referenceAt(text.substr(amp), length)) {
            appendUtf8(out, *c);
            i = amp + length;
        } else {
            // The scan goes on right after the "&", so "&&amp;" becomes "&&".
            out += '&';
            i = amp + 1;
        }
    }
}

std::string encodeEntities(std::string_view text) {
    std::string out;
    // An eighth more, for the references that replace single characters.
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
        default:
            out += c;
        }
    }
    return out;
}

std::optional<std::string> tagAttribute(std::string_view tag, std::string_view wanted) {
    std::size_t i = 0;
    while (i < tag.size()) {
        while (i < tag.size() && (isSpace(tag[i]) || tag[i] == '/'))
            ++i;
        const std::size_t nameBegin = i;
        while (i < tag.size() && tag[i] != '=' && !isSpace(tag[i]))
            ++i;
        // Both names are lower-cased, so "CHARSET" is found for "charset".
        const std::string name = asciiLowerCase(tag.substr(nameBegin, i - nameBegin));
        while (i < tag.size() && isSpace(tag[i]))
            ++i;
        std::string value;
        if (i < tag.size() && tag[i] == '=') {
            ++i;
            while (i < tag.size() && isSpace(tag[i]))
                ++i;
            if (i < tag.size() && (tag[i] == '"' || tag[i] == '\'')) {
                const char quote = tag[i++];
                // Without a closing quote the value runs to the tag's end, and i passes the end so
                // that the loop stops.
                const std::size_t end = std::min(tag.find(quote, i), tag.size());
                value = tag.substr(i, end - i);
                i = end + 1;
            } else {
                const std::size_t begin = i;
                while (i < tag.size() && !isSpace(tag[i]))
                    ++i;
                value = tag.substr(begin, i - begin);
            }
        }
        // An empty name means the tag is used up or a stray "=" stands here; stopping also keeps
        // the loop from going round without progress.
        if (name.empty())
            break;
        // An attribute without "=" comes back as an empty value, not as nothing.
        if (name == asciiLowerCase(wanted))
            return value;
    }
    return std::nullopt;
}

void forEachMetaTag(std::string_view head, const std::function<bool(std::string_view)>& f) {
    // The search runs on a lower-cased copy so that "<META" is found too; each tag's text is cut
    // from head as written.
    const std::string low = asciiLowerCase(head);
    for (std::size_t at = low.find("<meta"); at != std::string::npos;
         at = low.find("<meta", at + 5)) {
        const std::size_t end = low.find('>', at);
        // For <meta charset="utf-8"> f gets ' charset="utf-8"'; a "<meta" without ">" ends the
        // walk.
        if (end == std::string::npos || !f(head.substr(at + 5, end - at - 5)))
            return;
    }
}

std::string charsetParameter(std::string_view contentType) {
    const std::size_t at = asciiLowerCase(contentType).find("charset=");
    if (at == std::string::npos)
        return {};
    // "text/html; charset=KOI8-R" has the match at 11, so the value starts at 19: "KOI8-R", cut at
    // ";", ",", a space or a tab.
    const std::string_view value = contentType.substr(at + 8);
    return std::string(value.substr(0, value.find_first_of(";, \t")));
}

std::string metaCharsetLabel(std::string_view head) {
    std::string found;
    forEachMetaTag(head, [&](std::string_view tag) {
        if (auto c = tagAttribute(tag, "charset"))
            found = *c;
        else if (auto equiv = tagAttribute(tag, "http-equiv");
                 equiv && asciiLowerCase(*equiv) == "content-type")
            found = charsetParameter(tagAttribute(tag, "content").value_or(""));
        // Only a label found stops the walk; an empty one goes on to the next meta tag.
        return found.empty();
    });
    return found;
}

} // namespace limvar
