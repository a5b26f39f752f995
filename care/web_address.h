// Which addresses of the list are web addresses, and the URL each one is
// asked for: http:// and https:// as written, and "www." addresses as the
// window opens them (http://). Everything else (local paths, mailto:, ftp)
// is skipped, with the reason.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace limvar {

struct WebAddress {
    std::string url; // UTF-8, spaces and non-ASCII bytes of path and query percent-encoded
    std::string_view skipReason; // when url is empty: why it is not asked for (a fixed text)
};

// address: the bytes before a line's first space (Windows-1251, "*" for a space).
WebAddress webAddressOf(std::string_view address);

// The URL's host in lower case, without user, port or brackets' content
// changed: the unit of the per-host limit.
std::string urlHost(std::string_view url);

// The bytes before the line's first space.
inline std::string_view lineAddress(std::string_view line) {
    return line.substr(0, line.find(' '));
}

// True for an ASCII prefix in any letter case. (Inline: a million lines ask
// it a few times each.)
inline bool startsWithNoCase(std::string_view text, std::string_view lowerPrefix) {
    if (text.size() < lowerPrefix.size())
        return false;
    for (std::size_t i = 0; i < lowerPrefix.size(); ++i) {
        const char c = text[i];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c) != lowerPrefix[i])
            return false;
    }
    return true;
}

} // namespace limvar
