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
