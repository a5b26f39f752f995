#include "care/page_title.h"

#include "links/web_address.h"
#include "platform/system/charset.h"

#include <cctype>
#include <optional>

namespace limvar {
namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The value of charset=... in a Content-Type.
std::string charsetParameter(std::string_view type) {
    const std::string low = lower(type);
    const std::size_t at = low.find("charset=");
    if (at == std::string::npos)
        return {};
    std::string_view value = std::string_view(type).substr(at + 8);
    value = value.substr(0, value.find_first_of(";, \t"));
    return std::string(value);
}

// The attributes of one tag, from after its name to its ">".
std::optional<std::string> attribute(std::string_view tag, std::string_view wanted) {
    std::size_t i = 0;
    while (i < tag.size()) {
        while (i < tag.size() &&
               (std::isspace(static_cast<unsigned char>(tag[i])) || tag[i] == '/'))
            ++i;
        const std::size_t nameBegin = i;
        while (i < tag.size() && tag[i] != '=' && !std::isspace(static_cast<unsigned char>(tag[i])))
            ++i;
        const std::string name = lower(tag.substr(nameBegin, i - nameBegin));
        while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i])))
            ++i;
        std::string value;
        if (i < tag.size() && tag[i] == '=') {
            ++i;
            while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i])))
                ++i;
            if (i < tag.size() && (tag[i] == '"' || tag[i] == '\'')) {
                const char quote = tag[i++];
                const std::size_t end = std::min(tag.find(quote, i), tag.size());
                value = tag.substr(i, end - i);
                i = end + 1;
            } else {
                const std::size_t begin = i;
                while (i < tag.size() && !std::isspace(static_cast<unsigned char>(tag[i])))
                    ++i;
                value = tag.substr(begin, i - begin);
            }
        }
        if (name.empty())
            break;
        if (name == wanted)
            return value;
    }
    return std::nullopt;
}

// Calls f(attributes) for each <meta ...> of the head, while f says go on.
template <class F> void forEachMeta(std::string_view head, const std::string& low, F&& f) {
    for (std::size_t at = low.find("<meta"); at != std::string::npos;
         at = low.find("<meta", at + 5)) {
        const std::size_t end = low.find('>', at);
        if (end == std::string::npos)
            return;
        if (!f(head.substr(at + 5, end - at - 5)))
            return;
    }
}

std::string metaCharset(std::string_view head, const std::string& low) {
    std::string found;
    forEachMeta(head, low, [&](std::string_view tag) {
        if (auto c = attribute(tag, "charset"))
            found = *c;
        else if (auto equiv = attribute(tag, "http-equiv");
                 equiv && lower(*equiv) == "content-type")
            found = charsetParameter(attribute(tag, "content").value_or(""));
        return found.empty();
    });
    return found;
}

bool validUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        const std::size_t n = c < 0x80         ? 1
                              : (c >> 5) == 6  ? 2
                              : (c >> 4) == 14 ? 3
                              : (c >> 3) == 30 ? 4
                                               : 0;
        if (n == 0 || i + n > s.size())
            return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2)
                return false;
        i += n;
    }
    return true;
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Entities resolved, white space (and the no-break space) folded, control
// characters gone, the ends trimmed.
std::string cleanText(std::string_view utf8) {
    static const struct {
        const char* name;
        char32_t c;
    } named[] = {{"amp", '&'},      {"lt", '<'},       {"gt", '>'},        {"quot", '"'},
                 {"apos", '\''},    {"nbsp", 0xA0},    {"mdash", 0x2014},  {"ndash", 0x2013},
                 {"laquo", 0xAB},   {"raquo", 0xBB},   {"hellip", 0x2026}, {"copy", 0xA9},
                 {"reg", 0xAE},     {"trade", 0x2122}, {"bull", 0x2022},   {"middot", 0xB7},
                 {"ldquo", 0x201C}, {"rdquo", 0x201D}, {"lsquo", 0x2018},  {"rsquo", 0x2019}};
    std::string decoded;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if (utf8[i] == '&') {
            const std::size_t semi = utf8.find(';', i);
            if (semi != std::string_view::npos && semi - i <= 10) {
                const std::string_view name = utf8.substr(i + 1, semi - i - 1);
                std::optional<char32_t> c;
                if (name.size() > 1 && name[0] == '#') {
                    const bool hex = name[1] == 'x' || name[1] == 'X';
                    const std::string digits(name.substr(hex ? 2 : 1));
                    char* end = nullptr;
                    const unsigned long v = std::strtoul(digits.c_str(), &end, hex ? 16 : 10);
                    if (!digits.empty() && end && *end == '\0' && v > 0 && v < 0x110000 &&
                        !(v >= 0xD800 && v < 0xE000))
                        c = static_cast<char32_t>(v);
                } else {
                    for (const auto& n : named)
                        if (name == n.name)
                            c = n.c;
                }
                if (c) {
                    appendUtf8(decoded, *c);
                    i = semi;
                    continue;
                }
            }
        }
        decoded += utf8[i];
    }
    std::string out;
    bool space = false;
    for (std::size_t i = 0; i < decoded.size(); ++i) {
        const auto c = static_cast<unsigned char>(decoded[i]);
        const bool nbsp = c == 0xC2 && i + 1 < decoded.size() &&
                          static_cast<unsigned char>(decoded[i + 1]) == 0xA0;
        if (c < 0x20 || c == 0x7F || c == ' ' || nbsp) {
            space = true;
            if (nbsp)
                ++i;
            continue;
        }
        if (space && !out.empty())
            out += ' ';
        space = false;
        out += decoded[i];
    }
    return out;
}

// At most kMaxTitleCharacters characters, cut after a whole word.
std::string shortened(std::string text) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) >> 6) == 2)
            continue;
        if (++characters > kMaxTitleCharacters) {
            std::size_t cut = text.rfind(' ', i);
            if (cut == std::string::npos || cut == 0)
                cut = i;
            return text.substr(0, cut) + "...";
        }
    }
    return text;
}

} // namespace

bool isChallengeTitle(std::string_view title) {
    static const char* const challenges[] = {
        "just a moment",         "attention required!", "please wait... | cloudflare",
        "checking your browser", "ddos-guard",          "access denied",
        "one moment, please",    "are you a robot",     "security check",
    };
    for (const char* c : challenges)
        if (startsWithNoCase(title, c))
            return true;
    return false;
}

namespace {

// The charset of a page: the header's, a byte-order mark's (taken off the
// head), the page's own; nothing for a UTF-16 page.
std::optional<Charset> pageCharset(std::string_view& head, std::string_view contentType,
                                   const std::string& low) {
    std::string label = charsetParameter(contentType);
    if (head.substr(0, 3) == "\xEF\xBB\xBF") {
        label = "utf-8";
        head.remove_prefix(3);
    } else if (head.substr(0, 2) == "\xFF\xFE" || head.substr(0, 2) == "\xFE\xFF") {
        return std::nullopt;
    }
    if (label.empty() || !charsetNamed(label))
        label = metaCharset(head, low);
    std::optional<Charset> charset = charsetNamed(label);
    if (!charset)
        // Nothing said: UTF-8 when it is that, else the list's own code page.
        charset = charsetNamed(validUtf8(head) ? "utf-8" : "windows-1251");
    return charset;
}

} // namespace

PageTitle pageTitleAsWritten(std::string_view head, std::string_view contentType) {
    std::string low = lower(head);
    const bool bom = head.substr(0, 3) == "\xEF\xBB\xBF";
    const std::optional<Charset> charset = pageCharset(head, contentType, low);
    if (!charset)
        return {{}, "a UTF-16 page"};
    if (bom)
        low.erase(0, 3);

    std::string_view raw;
    const std::size_t open = low.find("<title");
    if (open != std::string::npos) {
        const std::size_t gt = low.find('>', open);
        const std::size_t close = gt == std::string::npos ? gt : low.find("</title", gt);
        if (close == std::string::npos)
            return {{}, "the title does not end within what was read"};
        raw = head.substr(gt + 1, close - gt - 1);
    }
    std::string title = cleanText(decodeToUtf8(raw, *charset));
    if (title.empty()) {
        forEachMeta(head, low, [&](std::string_view tag) {
            const auto property = attribute(tag, "property");
            if (property && lower(*property) == "og:title")
                title = cleanText(decodeToUtf8(attribute(tag, "content").value_or(""), *charset));
            return title.empty();
        });
    }
    if (title.empty())
        return {{}, "no title"};
    return {title, {}};
}

PageTitle pageTitle(std::string_view head, std::string_view contentType) {
    PageTitle t = pageTitleAsWritten(head, contentType);
    if (t.title.empty())
        return t;
    if (isChallengeTitle(t.title))
        return {{}, "a challenge page: " + t.title};
    return {shortened(std::move(t.title)), {}};
}

std::string pageText(std::string_view head, std::string_view contentType) {
    const std::string low = lower(head);
    const std::optional<Charset> charset = pageCharset(head, contentType, low);
    if (!charset)
        return {};
    std::string text;
    bool inTag = false;
    for (const char c : head) {
        if (c == '<' || c == '>') {
            inTag = c == '<';
            text += ' ';
        } else if (!inTag) {
            text += c;
        }
    }
    return cleanText(decodeToUtf8(text, *charset));
}

} // namespace limvar
