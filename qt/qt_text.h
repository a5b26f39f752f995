// Where the form's UTF-16 text and the list's bytes meet Qt's strings.
#pragma once

#include "links/codepage.h"

#include <QString>
#include <string_view>

inline QString qtText(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

inline QString fromCp1251(std::string_view bytes) {
    return qtText(limvar::cp1251ToUtf16(bytes));
}

// The text with each control character (U+0000 to U+001F, U+007F) replaced
// by the replacement character U+FFFD, which the common fonts draw: a line
// break or a tab in a line is seen, and never makes a second line.
inline QString withVisibleControls(QString text) {
    for (QChar& c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QChar(QChar::ReplacementCharacter);
    }
    return text;
}
