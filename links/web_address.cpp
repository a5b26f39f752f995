/*
 * Tells which text is a web address and where its parts lie. schemeLength underlies
 * beginsWithUriScheme and hostBounds. hostBounds feeds urlHost and the host-aware
 * percent-encoding. webAddressOf either gives a skip reason for a list address or decodes it from
 * Windows-1251 and percent-encodes it.
 */
#include "links/web_address.h"

#include "links/codepage.h"
#include "links/link_line.h"

#include <algorithm>

namespace limvar {

namespace {

bool isAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The URL with its bytes made ASCII but the host's, whose letters the client
// turns into their international form; a space and the control bytes too.
std::string percentEncoded(std::string_view utf8) {
    const std::optional<HostBounds> bounds = hostBounds(utf8);
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        // Host bytes stay raw even when non-ASCII, but spaces and control bytes are encoded there
        // too.
        const bool inHost = bounds && i >= bounds->hostBegin && i < bounds->hostEnd;
        if (c == ' ' || isControlByte(utf8[i]) || (c >= 0x80 && !inHost))
            appendPercent(out, c);
        else
            out += utf8[i];
    }
    return out;
}

} // namespace

std::size_t schemeLength(std::string_view address) {
    if (address.empty() || !isAsciiLetter(address[0]))
        return 0;
    std::size_t i = 1;
    while (i < address.size() && isSchemeChar(address[i]))
        ++i;
    // Gives "C:\x" 0, since i is 1. "ab" gives 0 because there is no colon.
    if (i < 2 || i >= address.size() || address[i] != ':')
        return 0;
    return i + 1;
}

std::string_view impliedScheme(std::string_view address) {
    if (address.starts_with("www."))
        return "http://";
    if (address.starts_with("ftp."))
        return "ftp://";
    return {};
}

bool beginsWithUriScheme(std::string_view address) {
    const std::size_t length = schemeLength(address);
    if (length == 0)
        return false;
    // length never exceeds the size, because the colon was found inside the address.
    if (address.compare(length, 2, "//") == 0)
        return true;
    const std::string_view scheme = address.substr(0, length);
    for (const char* known : {"mailto:", "news:", "file:", "tel:", "magnet:", "urn:", "about:"})
        if (equalsNoCase(scheme, known))
            return true;
    return false;
}

std::optional<HostBounds> hostBounds(std::string_view address) {
    const std::size_t scheme = schemeLength(address);
    if (scheme == 0 || address.compare(scheme, 2, "//") != 0)
        return std::nullopt;
    HostBounds b{};
    b.authorityBegin = scheme + 2;
    b.authorityEnd = std::min(address.find_first_of("/?#", b.authorityBegin), address.size());
    const std::string_view authority =
        address.substr(b.authorityBegin, b.authorityEnd - b.authorityBegin);
    // The last "@" is used, so an "@" inside the user part does not end it.
    const std::size_t at = authority.rfind('@');
    // In that example, hostBegin is 9; the ":" at 10 then gives hostEnd 10.
    b.hostBegin = b.authorityBegin + (at == std::string_view::npos ? 0 : at + 1);
    const std::string_view host = address.substr(b.hostBegin, b.authorityEnd - b.hostBegin);
    // For "[::1]:80", the end lies after the "]", so the bracket and the colons inside it stay in
    // the host. When no end mark is found, the host reaches authorityEnd.
    const std::size_t end = host.starts_with('[') ? host.find(']') : host.find(':');
    b.hostEnd = end == std::string_view::npos ? b.authorityEnd
                                              : b.hostBegin + end + (host.starts_with('[') ? 1 : 0);
    return b;
}

std::string urlHost(std::string_view url) {
    const std::optional<HostBounds> b = hostBounds(url);
    return b ? asciiLowerCase(url.substr(b->hostBegin, b->hostEnd - b->hostBegin)) : std::string();
}

WebAddress webAddressOf(std::string_view address) {
    if (address.empty())
        return {{}, "no address"};
    // A "*" stands for a space, which none of the prefixes below holds: the
    // kind is told from the bytes as stored, and only a web address decoded.
    std::string url;
    const std::string_view implied = impliedScheme(address);
    if (startsWithNoCase(address, "http://") || startsWithNoCase(address, "https://"))
        url = DecodeStars(address);
    else if (implied == "http://")
        url = std::string(implied) + DecodeStars(address);
    else if (!implied.empty() || startsWithNoCase(address, "ftp://"))
        return {{}, "FTP address, not checked"};
    else if (schemeLength(address) > 0)
        return {{}, "not a web address"}; // mailto:, news:, file:, ... ("C:\" is a path)
    else
        return {{}, "local path"};
    // The stars are decoded first, then the text is converted from Windows-1251, then
    // percent-encoded.
    return {percentEncoded(cp1251ToUtf8(url)), {}};
}

std::string_view targetAddressProblem(std::string_view url) {
    if (!startsWithNoCase(url, "http://") && !startsWithNoCase(url, "https://"))
        return "a non-web address";
    // The scheme is checked first, then control bytes, then size; the first problem found is the
    // one reported.
    if (std::any_of(url.begin(), url.end(), isControlByte))
        return "an address with control bytes";
    if (url.size() > kMaxTargetAddressBytes)
        return "an address over 8 KiB";
    return {};
}

} // namespace limvar
