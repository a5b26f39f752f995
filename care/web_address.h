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

// A C0 control byte or DEL: what splits a line or a field, or moves a
// terminal.
inline bool isControlByte(char c) {
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
}

// The longest address taken from outside the list (a redirect's target, an
// interrupted check's state) for the list.
inline constexpr std::size_t kMaxTargetAddressBytes = 8 * 1024;

// Why an address taken from outside the list may not be asked or written
// into it ("a non-web address", "an address with control bytes", "an
// address over 8 KiB"); empty when it may: http:// or https://, no control
// byte, at most kMaxTargetAddressBytes.
std::string_view targetAddressProblem(std::string_view url);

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
