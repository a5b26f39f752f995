#include "care/web_address.h"

#include "links/codepage.h"
#include "links/link_line.h"

#include <cctype>

namespace limvar {

bool startsWithNoCase(std::string_view text, std::string_view lowerPrefix) {
    if (text.size() < lowerPrefix.size())
        return false;
    for (std::size_t i = 0; i < lowerPrefix.size(); ++i) {
        const char c = text[i];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c) != lowerPrefix[i])
            return false;
    }
    return true;
}

std::string_view lineAddress(std::string_view line) {
    return line.substr(0, line.find(' '));
}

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
    const std::string decoded = DecodeStars(address);
    std::string url;
    if (startsWithNoCase(decoded, "http://") || startsWithNoCase(decoded, "https://"))
        url = decoded;
    else if (startsWithNoCase(decoded, "www."))
        url = "http://" + decoded;
    else if (startsWithNoCase(decoded, "ftp.") || startsWithNoCase(decoded, "ftp://"))
        return {{}, "FTP address, not checked"};
    else if (const std::size_t colon = decoded.find(':'); colon != std::string::npos && colon > 1)
        return {{}, "not a web address"}; // mailto:, news:, file:, ... ("C:\" is a path)
    else
        return {{}, "local path"};
    return {percentEncoded(cp1251ToUtf8(url)), {}};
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
