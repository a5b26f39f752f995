/*
 * Converts between Windows-1251 bytes and QString, one character per byte, through the code page's
 * table and its reverse lookup.
 */
#include "app/text.h"

#include "links/codepage.h"

QString fromCp1251(std::string_view bytes) {
    QString out(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar* dst = out.data();
    for (unsigned char b : bytes)
        *dst++ = QChar(limvar::kCp1251ToUnicode[b]);
    return out;
}

std::optional<std::string> toCp1251(const QString& text) {
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    for (QChar c : text) {
        // A negative result means no byte stands for this character, so the whole conversion gives
        // nothing rather than a partial string.
        int b = limvar::unicodeToCp1251(c.unicode());
        if (b < 0)
            return std::nullopt;
        out += static_cast<char>(b);
    }
    return out;
}

QString withVisibleControls(QString text) {
    for (QChar& c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QChar(QChar::ReplacementCharacter);
    }
    return text;
}
