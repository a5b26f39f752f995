#include "links/lower_case.h"

#include "links/codepage.h"

namespace limvar {

char32_t unicodeLowerCase(char32_t c) {
    if (c >= U'A' && c <= U'Z')
        return c + 0x20;
    if (c >= 0x0400 && c <= 0x040F) // Ѐ Ё Ђ Ѓ Є Ѕ І Ї Ј Љ Њ Ћ Ќ Ѝ Ў Џ
        return c + 0x50;
    if (c >= 0x0410 && c <= 0x042F) // А to Я
        return c + 0x20;
    if (c == 0x04C0) // Ӏ
        return 0x04CF;
    // The rest of the block is pairs, capital first: Ѡ ѡ to Ҁ ҁ, Ҋ ҋ to Ҿ ҿ
    // (Ґ ґ among them), Ӂ ӂ to Ӎ ӎ, Ӑ ӑ to Ӿ ӿ.
    bool evenCapital = (c >= 0x0460 && c <= 0x0481) || (c >= 0x048A && c <= 0x04BF) ||
                       (c >= 0x04D0 && c <= 0x04FF);
    if (evenCapital && c % 2 == 0)
        return c + 1;
    if (c >= 0x04C1 && c <= 0x04CE && c % 2 == 1)
        return c + 1;
    return c;
}

const ByteTable& cp1251LowerCase() {
    static const ByteTable table = [] {
        ByteTable t{};
        for (int b = 0; b < 256; ++b) {
            int small = unicodeToCp1251(unicodeLowerCase(kCp1251ToUnicode[b]));
            t[b] = static_cast<unsigned char>(small < 0 ? b : small);
        }
        return t;
    }();
    return table;
}

std::string lowerCase(std::string_view bytes) {
    const ByteTable& lower = cp1251LowerCase();
    std::string out(bytes);
    for (char& c : out)
        c = static_cast<char>(lower[static_cast<unsigned char>(c)]);
    return out;
}

} // namespace limvar
