#include "links/normalised_address.h"

#include "links/web_address.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>

namespace limvar {
namespace {

bool tracking(std::string_view parameter) {
    const std::string_view name = parameter.substr(0, parameter.find('='));
    return startsWithNoCase(name, "utm_") || name == "fbclid" || name == "gclid";
}

char* put(char* to, std::string_view bytes) {
    if (!bytes.empty())
        std::memcpy(to, bytes.data(), bytes.size());
    return to + bytes.size();
}

// What follows the path (empty, or from its "?" or "#"): the query without
// tracking parameters, then the fragment; an empty fragment is none.
char* putQueryAndFragment(std::string_view rest, char* to) {
    std::string_view query;
    std::string_view fragment = rest;
    if (fragment.starts_with('?')) {
        const std::size_t hash = std::min(fragment.find('#'), fragment.size());
        query = fragment.substr(1, hash - 1);
        fragment = fragment.substr(hash);
    }
    if (fragment.size() == 1) // "#"
        fragment = {};
    bool first = true;
    std::size_t from = 0;
    while (from <= query.size() && !query.empty()) {
        const std::size_t amp = std::min(query.find('&', from), query.size());
        const std::string_view parameter = query.substr(from, amp - from);
        if (!parameter.empty() && !tracking(parameter)) {
            *to++ = first ? '?' : '&';
            to = put(to, parameter);
            first = false;
        }
        from = amp + 1;
    }
    return put(to, fragment);
}

// A host of the authority without its default port; returns its new end.
char* withoutDefaultPort(char* host, char* end) {
    const auto size = static_cast<std::size_t>(end - host);
    if (size >= 3 && std::memcmp(end - 3, ":80", 3) == 0)
        return end - 3;
    if (size >= 4 && std::memcmp(end - 4, ":443", 4) == 0)
        return end - 4;
    return end;
}

// Eight bytes at a time, as one number: where the machine keeps the first
// byte in the lowest bits (the exactness below rests on that).
constexpr bool kEightAtATime = std::endian::native == std::endian::little;
constexpr std::uint64_t kOnes = 0x0101010101010101u;
constexpr std::uint64_t kHighs = 0x8080808080808080u;

// The high bit of each byte of x that is c: exact for the first such byte
// (a later one may show up falsely after it).
std::uint64_t bytesOf(std::uint64_t x, char c) {
    const std::uint64_t y = x ^ (kOnes * static_cast<unsigned char>(c));
    return (y - kOnes) & ~y & kHighs;
}

// The eight bytes with A-Z in small letters.
std::uint64_t smallLetters(std::uint64_t x) {
    const std::uint64_t seven = x & ~kHighs;
    const std::uint64_t fromA = seven + kOnes * (0x80 - 'A');
    const std::uint64_t pastZ = seven + kOnes * (0x80 - 'Z' - 1);
    return x | ((fromA & ~pastZ & ~x & kHighs) >> 2);
}

std::uint64_t load8(const char* p) {
    std::uint64_t x;
    std::memcpy(&x, p, 8);
    return x;
}

// The eight bytes of text, as load8 reads them.
constexpr std::uint64_t word(std::string_view text) {
    std::uint64_t w = 0;
    for (std::size_t i = text.size(); i-- > 0;)
        w = w << 8 | static_cast<unsigned char>(text[i]);
    return w;
}

// Copies the n bytes from p to to up to the first '?' or '#' (or '/' with
// host, which also puts A-Z in small letters); returns how many. Writes up
// to eight bytes past them; may read the bytes from floor to p too.
template <bool host>
std::size_t copyUntil(const char* floor, const char* p, std::size_t n, char* to) {
    std::size_t i = 0;
    if constexpr (kEightAtATime) {
        auto eight = [&](std::uint64_t x, std::size_t valid) {
            // '/' and '?' differ in one bit: set, it makes both '?'.
            std::uint64_t stops =
                bytesOf(host ? x | (kOnes * ('/' ^ '?')) : x, '?') | bytesOf(x, '#');
            const std::uint64_t out = host ? smallLetters(x) : x;
            std::memcpy(to + i, &out, 8);
            if (valid < 8)
                stops |= kHighs << (8 * valid); // the end stops too
            return stops;
        };
        for (; i + 8 <= n; i += 8)
            if (const std::uint64_t stops = eight(load8(p + i), 8))
                return i + static_cast<std::size_t>(std::countr_zero(stops)) / 8;
        // The last few bytes, read as the eight that end with them, the
        // bytes before them shifted out (zeros come in: none stops).
        if (i < n && static_cast<std::size_t>(p - floor) + n >= 8) {
            const std::size_t valid = n - i;
            const std::uint64_t stops = eight(load8(p + n - 8) >> (8 * (8 - valid)), valid);
            return i + static_cast<std::size_t>(std::countr_zero(stops)) / 8;
        }
    }
    for (; i < n && p[i] != '?' && p[i] != '#' && !(host && p[i] == '/'); ++i)
        to[i] = host ? asciiLower(p[i]) : p[i];
    return i;
}

// Where the host of a web address begins (after the scheme), or nothing for
// another address.
std::optional<std::size_t> hostBegins(std::string_view address) {
    if (kEightAtATime && address.size() >= 8) { // most: eight bytes looked at once
        const std::uint64_t bytes = load8(address.data());
        const std::uint64_t first = smallLetters(bytes);
        if ((first & 0x00FFFFFFFFFFFFFFu) == word("http://"))
            return 7;
        if (first == word("https://"))
            return 8;
        if ((bytes & 0xFFFFFFFFu) == word("www.")) // as written: impliedScheme's rule
            return 0;
        return std::nullopt;
    }
    if (startsWithNoCase(address, "http://"))
        return 7;
    if (startsWithNoCase(address, "https://"))
        return 8;
    if (impliedScheme(address) == "http://")
        return 0;
    return std::nullopt;
}

} // namespace

std::size_t normaliseTo(std::string_view address, char* out) {
    const std::optional<std::size_t> scheme = hostBegins(address);
    if (!scheme) // not a web address: only the same address is the same
        return static_cast<std::size_t>(put(out, address) - out);
    std::size_t at = *scheme;
    if (address.size() - at >= 4) {
        std::uint32_t next;
        std::memcpy(&next, address.data() + at, 4);
        if (kEightAtATime ? (smallLetters(next) & 0xFFFFFFFFu) == word("www.")
                          : startsWithNoCase(address.substr(at), "www."))
            at += 4;
    }
    char* to = put(out, "web:");
    // The host in small letters, without a default port. It ends where the
    // path, the query or the fragment begins.
    const char* const floor = address.data();
    const std::size_t hostSize =
        copyUntil<true>(floor, address.data() + at, address.size() - at, to);
    to = withoutDefaultPort(to, to + hostSize);
    at += hostSize;
    // The path, without a trailing "/".
    const std::size_t pathSize =
        copyUntil<false>(floor, address.data() + at, address.size() - at, to);
    to += pathSize;
    if (pathSize > 0 && to[-1] == '/')
        --to;
    at += pathSize;
    to = putQueryAndFragment(address.substr(at), to);
    return static_cast<std::size_t>(to - out);
}

void normaliseInto(std::string_view address, std::string& out) {
    out.resize(normalisedRoom(address));
    out.resize(normaliseTo(address, out.data()));
}

std::string normalisedAddress(std::string_view address) {
    std::string out;
    normaliseInto(address, out);
    return out;
}

std::string normalisedAddressByBytes(std::string_view address) {
    const bool www = impliedScheme(address) == "http://";
    if (!www && !startsWithNoCase(address, "http://") && !startsWithNoCase(address, "https://"))
        return std::string(address);
    const std::string url = www ? "http://" + std::string(address) : std::string(address);
    const HostBounds b = *hostBounds(url);
    std::string_view authority(url.data() + b.authorityBegin, b.authorityEnd - b.authorityBegin);
    if (startsWithNoCase(authority, "www."))
        authority.remove_prefix(4);
    std::string_view rest = std::string_view(url).substr(b.authorityEnd);
    std::string_view path = rest.substr(0, std::min(rest.find_first_of("?#"), rest.size()));
    rest.remove_prefix(path.size());
    if (path.ends_with('/'))
        path.remove_suffix(1);
    std::string out(normalisedRoom(address), '\0');
    char* to = put(out.data(), "web:");
    char* const host = to;
    for (char c : authority)
        *to++ = asciiLower(c);
    to = put(withoutDefaultPort(host, to), path);
    to = putQueryAndFragment(rest, to);
    out.resize(static_cast<std::size_t>(to - out.data()));
    return out;
}

} // namespace limvar
