// What a web address is, for every room above platform/: which text names
// one (a scheme, or "www." and "ftp." as the window opens them), where its
// host lies, how its bytes are percent-encoded, and the URL asked for by
// `check` and `titles`: http:// and https:// as written, "www." addresses
// as the window opens them (http://); everything else (local paths,
// mailto:, ftp) is skipped, with the reason.
#pragma once

#include "platform/system/ascii_case.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace limvar {

// A byte of a scheme's name after its first letter: a letter, a digit, "+",
// "-" or ".".
constexpr bool isSchemeChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '-' || c == '.';
}

// "scheme:" at the very start: a letter, then letters, digits, "+", "-" or
// ".", two characters at least (a single letter is a Windows drive, "C:\",
// "C:/"). Its length with the colon; 0 when there is none.
std::size_t schemeLength(std::string_view address);

// The scheme the window gives an address that names a web address without
// one: "http://" for "www.", "ftp://" for "ftp.", in small letters as
// written ("WWW." names a file, as it always has in the window); empty for
// any other address. What follows (a "://" in a query) does not matter.
std::string_view impliedScheme(std::string_view address);

// True for an address that begins with a scheme the window opens as it is,
// whatever stands on disk under a name like it: any "scheme://", or one of
// the schemes that take no "//" (mailto:, news:, file:, tel:, magnet:, urn:,
// about:). "C:\" and "www.x:8080" begin with none.
bool beginsWithUriScheme(std::string_view address);

// Where the parts of "scheme://[user@]host[:port]/..." lie: the authority
// from authorityBegin (after "//") to authorityEnd (the first "/", "?" or
// "#", or the end), the host from hostBegin (after the last "@") to hostEnd
// (a ":" or, for "[...]", after its "]").
struct HostBounds {
    std::size_t authorityBegin, hostBegin, hostEnd, authorityEnd;
};

// The bounds of an address with a scheme and "//"; none for another form.
std::optional<HostBounds> hostBounds(std::string_view address);

// The URL's host in small letters, without user or port, "[...]" kept
// whole: the unit of the per-host limit. Empty for an address without one.
std::string urlHost(std::string_view url);

// A byte as "%XX", the digits in capitals: the one form every address here
// gets its encoded bytes in.
constexpr std::array<char, 3> percentOf(unsigned char byte) {
    constexpr char kHex[] = "0123456789ABCDEF";
    return {'%', kHex[byte >> 4], kHex[byte & 0xF]};
}

inline void appendPercent(std::string& out, unsigned char byte) {
    const std::array<char, 3> p = percentOf(byte);
    out.append(p.data(), p.size());
}

// A C0 control byte or DEL: what splits a line or a field, or moves a
// terminal. An address never holds one as it is: it is percent-encoded.
constexpr bool isControlByte(char c) {
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
}

struct WebAddress {
    std::string url;             // UTF-8, spaces and non-ASCII bytes but the host's percent-encoded
    std::string_view skipReason; // when url is empty: why it is not asked for (a fixed text)
};

// address: the bytes before a line's first space (Windows-1251, "*" for a space).
WebAddress webAddressOf(std::string_view address);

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

} // namespace limvar
