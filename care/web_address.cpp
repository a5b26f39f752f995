#include "care/web_address.h"

#include "links/codepage.h"
#include "links/link_line.h"

#include <algorithm>
#include <cctype>

namespace limvar {

namespace {

// The URL with its path and query made ASCII; the host keeps its letters,
// which the client turns into their international form.
std::string percentEncoded(std::string_view utf8) {
    static const char* const hex = "0123456789ABCDEF";
    const std::size_t scheme = utf8.find("://");
    const std::size_t hostEnd = utf8.find_first_of("/?#", scheme + 3);
    std::string out;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        const bool inHost = i < hostEnd;
        if (c <= 0x20 || c == 0x7F || (c >= 0x80 && !inHost)) {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

} // namespace

WebAddress webAddressOf(std::string_view address) {
    if (address.empty())
        return {{}, "no address"};
    // A "*" stands for a space, which none of the prefixes below holds: the
    // kind is told from the bytes as stored, and only a web address decoded.
    std::string url;
    if (startsWithNoCase(address, "http://") || startsWithNoCase(address, "https://"))
        url = DecodeStars(address);
    else if (startsWithNoCase(address, "www."))
        url = "http://" + DecodeStars(address);
    else if (startsWithNoCase(address, "ftp.") || startsWithNoCase(address, "ftp://"))
        return {{}, "FTP address, not checked"};
    else if (const std::size_t colon = address.find(':');
             colon != std::string_view::npos && colon > 1)
        return {{}, "not a web address"}; // mailto:, news:, file:, ... ("C:\" is a path)
    else
        return {{}, "local path"};
    return {percentEncoded(cp1251ToUtf8(url)), {}};
}

std::string_view targetAddressProblem(std::string_view url) {
    if (!startsWithNoCase(url, "http://") && !startsWithNoCase(url, "https://"))
        return "a non-web address";
    if (std::any_of(url.begin(), url.end(), isControlByte))
        return "an address with control bytes";
    if (url.size() > kMaxTargetAddressBytes)
        return "an address over 8 KiB";
    return {};
}

std::string urlHost(std::string_view url) {
    const std::size_t scheme = url.find("://");
    std::string_view rest = scheme == std::string_view::npos ? url : url.substr(scheme + 3);
    rest = rest.substr(0, rest.find_first_of("/?#"));
    const std::size_t at = rest.rfind('@');
    if (at != std::string_view::npos)
        rest = rest.substr(at + 1);
    if (!rest.empty() && rest.front() == '[')
        rest = rest.substr(0, rest.find(']') + 1);
    else
        rest = rest.substr(0, rest.find(':'));
    std::string host(rest);
    for (char& c : host)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return host;
}

} // namespace limvar
