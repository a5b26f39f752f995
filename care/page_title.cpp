/*
 * Finds a page's title in the first bytes of its HTML, and turns those bytes into plain text.
 * pageCharset picks the decoding and may take a UTF-8 byte-order mark off the view it is given.
 * pageTitleAsWritten finds and decodes the title, then pageTitle rejects challenge titles and
 * shortens the rest. cleanText is the last step on every path, so each result is folded and
 * trimmed the same way.
 */
#include "care/page_title.h"

#include "links/codepage.h"
#include "links/html_text.h"
#include "links/shown_mark.h"
#include "links/text_charset.h"
#include "links/web_address.h"
#include "platform/system/ascii_case.h"

#include <optional>

namespace limvar {
namespace {

// Entities resolved, white space (and the no-break space) folded, controls
// gone, the ends trimmed.
std::string cleanText(std::string_view utf8) {
    const std::string decoded = decodeEntities(utf8);
    std::string out;
    bool space = false;
    // Blanks only set a flag, and one space goes before the next visible byte once out has text,
    // so leading and trailing blanks vanish and runs shrink to one: " a \xC2\xA0 b " gives "a b".
    for (std::size_t i = 0; i < decoded.size();) {
        const bool nbsp = decoded.compare(i, 2, "\xC2\xA0") == 0;
        const std::size_t blank = nbsp ? 2 : decoded[i] == ' ' ? 1 : controlLengthAt(decoded, i);
        if (blank > 0) {
            space = true;
            i += blank;
            continue;
        }
        if (space && !out.empty())
            out += ' ';
        space = false;
        out += decoded[i++];
    }
    return out;
}

// At most kMaxTitleCharacters characters, cut after a whole word.
std::string shortened(std::string text) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a UTF-8 character, so only lead bytes are counted.
        if ((static_cast<unsigned char>(text[i]) >> 6) == 2)
            continue;
        if (++characters > kMaxTitleCharacters) {
            // The cut falls at the last space at or before the first character past the limit;
            // with no space, or one only at the very start, the text is cut right before that
            // character.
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
std::optional<Charset> pageCharset(std::string_view& head, std::string_view contentType) {
    // head is taken by reference, so a UTF-8 mark removed here is also gone from the caller's
    // view.
    std::string label = charsetParameter(contentType);
    if (head.substr(0, 3) == "\xEF\xBB\xBF") {
        label = "utf-8";
        head.remove_prefix(3);
    } else if (head.substr(0, 2) == "\xFF\xFE" || head.substr(0, 2) == "\xFE\xFF") {
        return std::nullopt;
    }
    if (label.empty() || !charsetNamed(label))
        label = metaCharsetLabel(head);
    std::optional<Charset> charset = charsetNamed(label);
    if (!charset)
        // Nothing said: UTF-8 when it is that, else the list's own code page.
        charset = charsetNamed(isUtf8(head) ? "utf-8" : "windows-1251");
    return charset;
}

} // namespace

PageTitle pageTitleAsWritten(std::string_view head, std::string_view contentType) {
    std::string low = asciiLowerCase(head);
    const bool bom = head.substr(0, 3) == "\xEF\xBB\xBF";
    const std::optional<Charset> charset = pageCharset(head, contentType);
    if (!charset)
        return {{}, "a UTF-16 page"};
    // pageCharset took the mark off head, and offsets found in low are used on head, so low must
    // lose the same three bytes.
    if (bom)
        low.erase(0, 3);

    std::string_view raw;
    const std::size_t open = low.find("<title");
    if (open != std::string::npos) {
        const std::size_t gt = low.find('>', open);
        // A <title with no '>' after it, or no closing tag after the '>', means the read ended
        // inside the title; then og:title is not tried.
        const std::size_t close = gt == std::string::npos ? gt : low.find("</title", gt);
        if (close == std::string::npos)
            return {{}, "the title does not end within what was read"};
        raw = head.substr(gt + 1, close - gt - 1);
    }
    std::string title = cleanText(textToUtf8(raw, *charset));
    if (title.empty()) {
        forEachMetaTag(head, [&](std::string_view tag) {
            const auto property = tagAttribute(tag, "property");
            if (property && asciiLowerCase(*property) == "og:title")
                title = cleanText(textToUtf8(tagAttribute(tag, "content").value_or(""), *charset));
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
    // A challenge title goes into the reason in full rather than being returned as a title.
    if (isChallengeTitle(t.title))
        return {{}, "a challenge page: " + t.title};
    return {shortened(std::move(t.title)), {}};
}

std::string pageText(std::string_view head, std::string_view contentType) {
    const std::optional<Charset> charset = pageCharset(head, contentType);
    if (!charset)
        return {};
    std::string text;
    bool inTag = false;
    for (const char c : head) {
        // Each '<' and '>' becomes a space, so words on either side of a tag stay apart, and bytes
        // from '<' to the next '>' are dropped; cleanText folds the spaces later.
        if (c == '<' || c == '>') {
            inTag = c == '<';
            text += ' ';
        } else if (!inTag) {
            text += c;
        }
    }
    return cleanText(textToUtf8(text, *charset));
}

} // namespace limvar
