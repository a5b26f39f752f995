/*
 * Encodes a label for a host name in the usual punycode manner. The ASCII characters are copied
 * first, then a "-" follows if there were any. Then each larger code point is added in rising
 * order, as a delta written in variable-length base-36 digits. adapt retunes the digit thresholds
 * after each one.
 */
#include "links/punycode.h"

#include <cstdint>

namespace limvar {

namespace {

constexpr std::uint64_t kBase = 36, kTMin = 1, kTMax = 26, kSkew = 38, kDamp = 700;

// Scales delta down, by 700 after the first code point and by 2 after later ones. It then counts
// base-36 steps until delta fits, which gives the new bias.
std::uint64_t adapt(std::uint64_t delta, std::uint64_t points, bool first) {
    delta = first ? delta / kDamp : delta / 2;
    delta += delta / points;
    std::uint64_t k = 0;
    while (delta > ((kBase - kTMin) * kTMax) / 2) {
        delta /= kBase - kTMin;
        k += kBase;
    }
    return k + (kBase - kTMin + 1) * delta / (delta + kSkew);
}

char digit(std::uint64_t d) {
    // For example, 3 gives 'd' and 27 gives '1'.
    return static_cast<char>(d < 26 ? 'a' + d : '0' + (d - 26));
}

} // namespace

std::string punycode(const std::u32string& label) {
    std::string out;
    for (char32_t c : label)
        if (c < 0x80)
            out += static_cast<char>(c);
    const std::uint64_t basic = out.size();
    if (basic > 0)
        out += '-';
    std::uint64_t n = 0x80, delta = 0, bias = 72, handled = basic;
    while (handled < label.size()) {
        char32_t m = 0x10FFFF;
        for (char32_t c : label)
            if (c >= n && c < m)
                m = c;
        // Every position is passed once for each code point skipped between n and m.
        delta += (m - n) * (handled + 1);
        n = m;
        for (char32_t c : label) {
            if (c < n)
                ++delta;
            if (c != n)
                continue;
            std::uint64_t q = delta;
            for (std::uint64_t k = kBase;; k += kBase) {
                // The threshold is clamped to 1..26 around the current bias.
                const std::uint64_t t = k <= bias ? kTMin : k >= bias + kTMax ? kTMax : k - bias;
                if (q < t)
                    break;
                out += digit(t + (q - t) % (kBase - t));
                q = (q - t) / (kBase - t);
            }
            out += digit(q);
            bias = adapt(delta, handled + 1, handled == basic);
            delta = 0;
            ++handled;
        }
        ++delta;
        ++n;
    }
    return out;
}

} // namespace limvar
