#include "formats/netscape_writer.h"

#include "links/codepage.h"
#include "links/html_text.h"
#include "links/line_scanner.h"
#include "links/link_line.h"
#include "links/shown_mark.h"
#include "links/web_address.h"

#include <algorithm>

namespace limvar {

namespace {

// Bytes no browser keeps as they are: the C0 controls, DEL and 0x98 (a C1
// control in Windows-1251).
bool isControl(unsigned char b) {
    return isShownAsMark(b);
}

bool isAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// A local path as the path of a file: address: "\" as "/", and "%", "#" and
// "?", which a URL reads otherwise, as %XX.
std::string urlPath(std::string_view path) {
    std::string url;
    for (char c : path) {
        if (c == '\\') {
            url += '/';
        } else if (c == '%' || c == '#' || c == '?') {
            appendPercent(url, static_cast<unsigned char>(c));
        } else {
            url += c;
        }
    }
    return url;
}

// The address (Windows-1251, "*" decoded) in the form a browser opens, as
// the window opens it; empty when that is the address as it is.
std::string withScheme(std::string_view a) {
    if (schemeLength(a) > 0)
        return {};
    if (const std::string_view scheme = impliedScheme(a); !scheme.empty())
        return std::string(scheme) + std::string(a);
    if (a.size() >= 3 && isAsciiLetter(a[0]) && a[1] == ':' && (a[2] == '\\' || a[2] == '/'))
        return "file:///" + urlPath(a);
    if (a.starts_with("\\\\") || a.starts_with("//"))
        return "file:" + urlPath(a);
    if (a.starts_with("/"))
        return "file://" + urlPath(a);
    return {};
}

// Windows-1251 as UTF-8, each byte that special picks as put(out, byte)
// writes it; true in replaced when there was one.
template <class Special, class Put>
std::string utf8With(std::string_view bytes, bool& replaced, Special&& special, Put&& put) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    std::size_t from = 0;
    for (std::size_t i = 0; i <= bytes.size(); ++i) {
        if (i < bytes.size() && !special(static_cast<unsigned char>(bytes[i])))
            continue;
        out += cp1251ToUtf8(bytes.substr(from, i - from));
        if (i < bytes.size()) {
            replaced = true;
            put(out, static_cast<unsigned char>(bytes[i]));
        }
        from = i + 1;
    }
    return out;
}

// A control byte of an address as the %XX of its UTF-8.
void putControlPercent(std::string& out, unsigned char b) {
    std::string utf8;
    appendUtf8(utf8, kCp1251ToUnicode[b]);
    for (unsigned char u : utf8)
        appendPercent(out, u);
}

// The line as the attribute carries it.
std::string lineAttributeText(std::string_view line) {
    bool any = false;
    return utf8With(
        line, any,
        [](unsigned char b) {
            return isControl(b) || b == '%' || b == '&' || b == '<' || b == '>' || b == '"';
        },
        appendPercent);
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// The line the attribute's text carries; none for a text it cannot be.
std::optional<std::string> lineOfAttribute(std::string_view text) {
    std::string line;
    line.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '%') {
            const int high = i + 2 < text.size() ? hexValue(text[i + 1]) : -1;
            const int low = high >= 0 ? hexValue(text[i + 2]) : -1;
            if (low < 0)
                return std::nullopt;
            line += static_cast<char>(high * 16 + low);
            i += 3;
            continue;
        }
        const std::optional<char32_t> c = nextUtf8(text, i);
        const int byte = c ? unicodeToCp1251(*c) : -1;
        if (byte < 0)
            return std::nullopt;
        line += static_cast<char>(byte);
    }
    return line;
}

} // namespace

BrowserBookmark browserBookmark(std::string_view line) {
    const std::size_t space = line.find(' ');
    const std::string address = DecodeStars(line.substr(0, space));
    const std::string_view title =
        space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
    BrowserBookmark b;
    const std::string schemed = withScheme(address);
    b.schemeGiven = !schemed.empty();
    b.noAddress = !b.schemeGiven && schemeLength(address) == 0;
    b.address =
        utf8With(b.schemeGiven ? schemed : address, b.controls, isControl, putControlPercent);
    b.title =
        utf8With(title, b.controls, isControl, [](std::string& out, unsigned char) { out += ' '; });
    return b;
}

std::string netscapeHead() {
    return "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
           "<!-- This is an automatically generated file.\n"
           "     It will be read and overwritten.\n"
           "     DO NOT EDIT! -->\n"
           "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
           "<TITLE>Bookmarks</TITLE>\n"
           "<H1>Bookmarks</H1>\n"
           "<DL><p>\n";
}

std::optional<std::string> netscapeEntry(std::string_view line, const BrowserBookmark& shown) {
    const std::string href = encodeEntities(shown.address);
    const std::string attribute = lineAttributeText(line);
    const std::string title = encodeEntities(shown.title);
    if (std::max({href.size(), attribute.size(), title.size()}) > kMaxFieldBytes)
        return std::nullopt;
    return "    <DT><A HREF=\"" + href + "\" DATA-LIMVAR-LINE=\"" + attribute + "\">" + title +
           "</A>\n";
}

std::string netscapeTail() {
    return "</DL><p>\n";
}

std::optional<std::string> exportedLine(const Bookmark& bookmark, std::string_view attribute) {
    std::optional<std::string> line = lineOfAttribute(attribute);
    const char notInALine[] = {kLineEnd, kCtrlZ, '\0'};
    if (!line || line->empty() || line->find_first_of(notInALine) != std::string::npos ||
        !bookmark.folder.empty() || !bookmark.note.empty())
        return std::nullopt;
    const BrowserBookmark shown = browserBookmark(*line);
    if (shown.address != bookmark.address || shown.title != bookmark.title)
        return std::nullopt;
    return line;
}

} // namespace limvar
