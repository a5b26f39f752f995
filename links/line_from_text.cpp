#include "links/line_from_text.h"

#include "links/closest_form.h"
#include "links/codepage.h"
#include "links/punycode.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace limvar {

namespace {

void appendPercent(std::string& out, unsigned char b) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    out += '%';
    out += kHex[b >> 4];
    out += kHex[b & 0xF];
}

// A character of the address in the list's form.
void appendAddressChar(std::string& out, std::string_view utf8, std::optional<char32_t> c,
                       std::size_t& encoded) {
    const int byte = c ? unicodeToCp1251(*c) : -1;
    if (c && *c == ' ') {
        out += '*';
    } else if (c && *c != '*' && byte >= 0x20 && byte != 0x7F) {
        out += static_cast<char>(byte);
    } else {
        if (byte < 0)
            ++encoded;
        for (unsigned char b : utf8)
            appendPercent(out, b);
    }
}

bool hostNameAscii(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
}

// The host's labels: each that the code page cannot hold as punycode.
void appendHost(std::string& out, std::string_view host, std::size_t& encoded) {
    std::size_t from = 0;
    while (from <= host.size()) {
        std::size_t dot = host.find('.', from);
        if (dot == std::string_view::npos)
            dot = host.size();
        const std::string_view label = host.substr(from, dot - from);
        std::u32string chars;
        std::size_t outside = 0;
        bool broken = false;
        for (std::size_t i = 0; i < label.size();) {
            const std::optional<char32_t> c = nextUtf8(label, i);
            // Punycode keeps ASCII as it is: a label with a byte no host
            // name holds (a control, a space) is percent-encoded instead.
            broken = broken || !c || (*c < 0x80 && !hostNameAscii(static_cast<char>(*c)));
            if (c) {
                chars += *c >= 'A' && *c <= 'Z' ? *c + 32 : *c;
                outside += unicodeToCp1251(*c) < 0;
            }
        }
        if (outside > 0 && !broken) {
            out += "xn--" + punycode(chars);
            encoded += outside;
        } else {
            for (std::size_t i = 0; i < label.size();) {
                const std::size_t at = i;
                const std::optional<char32_t> c = nextUtf8(label, i);
                appendAddressChar(out, label.substr(at, i - at), c, encoded);
            }
        }
        if (dot < host.size())
            out += '.';
        from = dot + 1;
    }
}

// Where the host of an address "scheme://[user@]host[:port]/..." lies; none
// for an address of another form.
std::optional<std::pair<std::size_t, std::size_t>> hostBounds(std::string_view address) {
    const std::size_t slashes = address.find("://");
    if (slashes == std::string_view::npos || slashes == 0)
        return std::nullopt;
    for (char c : address.substr(0, slashes))
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.'))
            return std::nullopt;
    std::size_t begin = slashes + 3;
    const std::size_t end = std::min(address.find_first_of("/?#", begin), address.size());
    const std::size_t at = address.substr(0, end).rfind('@');
    if (at != std::string_view::npos && at >= begin)
        begin = at + 1;
    std::size_t hostEnd = end;
    const std::size_t colon = address.substr(0, end).rfind(':');
    if (colon != std::string_view::npos && colon >= begin && address[begin] != '[')
        hostEnd = colon;
    return std::pair{begin, hostEnd};
}

} // namespace

TextLine lineFromText(std::string_view address, std::string_view description) {
    TextLine result;
    std::string& line = result.line;
    const auto host = hostBounds(address);
    bool hostDone = false; // once: an empty host ("http:///a") ends where it begins
    for (std::size_t i = 0; i < address.size();) {
        if (host && !hostDone && i == host->first) {
            appendHost(line, address.substr(host->first, host->second - host->first),
                       result.encoded);
            hostDone = true;
            i = host->second;
            continue;
        }
        const std::size_t at = i;
        const std::optional<char32_t> c = nextUtf8(address, i);
        appendAddressChar(line, address.substr(at, i - at), c, result.encoded);
    }
    if (description.empty())
        return result;
    const std::size_t addressEnd = line.size();
    line += ' ';
    for (std::size_t i = 0; i < description.size();) {
        const std::optional<char32_t> c = nextUtf8(description, i);
        if (!c) {
            ++result.dropped;
            continue;
        }
        const int byte = *c < 0x20 ? ' ' : unicodeToCp1251(*c);
        if (byte >= 0) {
            line += static_cast<char>(byte);
        } else if (const std::string_view form = closestForm(*c); !form.empty()) {
            line += form;
            ++result.replaced;
        } else {
            ++result.dropped;
        }
    }
    if (line.size() == addressEnd + 1)
        line.pop_back(); // nothing of the description could stay
    return result;
}

} // namespace limvar
