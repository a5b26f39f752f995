/*
 * Converts between Windows-1251 bytes, UTF-8 and UTF-16. The byte-to-character table drives every
 * conversion. A reverse lookup is built from it on first use, so both directions share one source.
 * Conversions into the code page return nothing as soon as any character has no byte. Conversions
 * between UTF-8 and UTF-16 replace bad input with U+FFFD.
 */
#include "links/codepage.h"

#include <array>

namespace limvar {

const char16_t kCp1251ToUnicode[256] = {
    0x0000, 0x0001, 0x0002, 0x0003, 0x0004, 0x0005, 0x0006, 0x0007, 0x0008, 0x0009, 0x000A, 0x000B,
    0x000C, 0x000D, 0x000E, 0x000F, 0x0010, 0x0011, 0x0012, 0x0013, 0x0014, 0x0015, 0x0016, 0x0017,
    0x0018, 0x0019, 0x001A, 0x001B, 0x001C, 0x001D, 0x001E, 0x001F, 0x0020, 0x0021, 0x0022, 0x0023,
    0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B,
    0x003C, 0x003D, 0x003E, 0x003F, 0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F, 0x0050, 0x0051, 0x0052, 0x0053,
    0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006A, 0x006B,
    0x006C, 0x006D, 0x006E, 0x006F, 0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x007F, 0x0402, 0x0403, 0x201A, 0x0453,
    0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122, 0x0459, 0x203A,
    0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B,
    0x041C, 0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433,
    0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B,
    0x044C, 0x044D, 0x044E, 0x044F,
};

namespace {

// Characters 0x80 and up back to their bytes, built once from the table
// above so that the two directions cannot disagree.
struct Reverse {
    // A zero entry means no byte, because the loop fills only bytes 0x80 and up and so never
    // stores a zero.
    std::array<unsigned char, 0x500> low{};   // U+0080..U+04FF
    std::array<unsigned char, 0x130> punct{}; // U+2000..U+212F
    Reverse() {
        for (int b = 0x80; b < 256; ++b) {
            char16_t u = kCp1251ToUnicode[b];
            if (u < 0x500)
                low[u] = static_cast<unsigned char>(b);
            else if (u >= 0x2000 && u < 0x2130)
                punct[u - 0x2000] = static_cast<unsigned char>(b);
        }
    }
};

const Reverse& reverse() {
    // A function-local static: the table is built on the first lookup, and C++ makes that
    // initialization run once even across threads.
    static const Reverse r;
    return r;
}

} // namespace

// The length follows the value: U+0436 gives 0xD0 0xB6, U+20AC gives 0xE2 0x82 0xAC, and values
// from 0x10000 take four bytes.
void appendUtf8(std::string& out, char32_t c) {
    if (c >= 0x10000) {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool isUtf8(std::string_view s) {
    // Returns false at the first sequence nextUtf8 cannot read.
    for (std::size_t i = 0; i < s.size();)
        if (!nextUtf8(s, i))
            return false;
    return true;
}

int unicodeToCp1251Table(char32_t c) {
    if (c < 0x80)
        return static_cast<int>(c);
    const Reverse& r = reverse();
    // Characters outside the two reverse ranges have no byte.
    if (c < 0x500)
        return r.low[c] ? r.low[c] : -1;
    if (c >= 0x2000 && c < 0x2130)
        return r.punct[c - 0x2000] ? r.punct[c - 0x2000] : -1;
    return -1;
}

std::string cp1251ToUtf8(std::string_view bytes) {
    std::string out;
    // Two bytes per byte covers Cyrillic; three-byte characters make the string grow as needed.
    out.reserve(bytes.size() * 2);
    for (unsigned char b : bytes)
        appendUtf8(out, kCp1251ToUnicode[b]);
    return out;
}

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isHighSurrogate(char16_t u) {
    return u >= 0xD800 && u < 0xDC00;
}

bool isLowSurrogate(char16_t u) {
    return u >= 0xDC00 && u < 0xE000;
}

} // namespace

std::optional<std::string> utf8ToCp1251(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        std::optional<char32_t> c = nextUtf8(s, i);
        // One malformed or unstorable character discards the whole result.
        int byte = c ? unicodeToCp1251(*c) : -1;
        if (byte < 0)
            return std::nullopt;
        out += static_cast<char>(byte);
    }
    return out;
}

std::u16string cp1251ToUtf16(std::string_view bytes) {
    std::u16string out(bytes.size(), u'\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        out[i] = kCp1251ToUnicode[static_cast<unsigned char>(bytes[i])];
    return out;
}

std::optional<std::string> utf16ToCp1251(std::u16string_view text) {
    std::string out(text.size(), '\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Each UTF-16 unit maps to one byte, so the output is presized to the input's length.
        int b = unicodeToCp1251(text[i]);
        // Surrogates are not in the table: a character beyond the first
        // plane is refused by its first half.
        if (b < 0 || isHighSurrogate(text[i]) || isLowSurrogate(text[i]))
            return std::nullopt;
        out[i] = static_cast<char>(b);
    }
    return out;
}

std::string utf16ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (isHighSurrogate(text[i]) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, and both units
            // are consumed.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (isHighSurrogate(text[i]) || isLowSurrogate(text[i])) {
            c = kReplacement;
        }
        appendUtf8(out, c);
    }
    return out;
}

std::u16string utf8ToUtf16(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t c = nextUtf8(utf8, i).value_or(kReplacement);
        // nextUtf8 can decode surrogates and values up to 0x1FFFFF, which UTF-16 cannot hold.
        if (c > 0x10FFFF || (c >= 0xD800 && c < 0xE000))
            c = kReplacement;
        if (c >= 0x10000) {
            // Example: 0x1F600 minus 0x10000 is 0xF600; its top ten bits 0x3D give D83D, and its
            // low ten bits 0x200 give DE00.
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

} // namespace limvar
