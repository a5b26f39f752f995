// Text in the charsets web pages come in, made UTF-8 by the system's own
// converter (iconv on Linux, MultiByteToWideChar on Windows): UTF-8,
// Windows-1251 and the other Windows code pages a page may name, KOI8-R and
// KOI8-U, IBM 866, ISO-8859-1 to -16.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace limvar {

// A charset as both sides name it.
struct Charset {
    const char* iconvName;
    unsigned codePage; // Windows
};

// The charset a label names ("utf-8", "cp1251", "KOI8-R", "latin1", ...: any
// letter case, spaces and quotes around it ignored); nothing for one not
// known. As browsers do, ISO-8859-1 and ASCII are read as Windows-1252.
std::optional<Charset> charsetNamed(std::string_view label);

// The text decoded as UTF-8 by the system's converter; a byte sequence the
// charset does not define becomes U+FFFD. Readers decode through
// links/text_charset.h, which reads Windows-1251 as the list does.
std::string decodeToUtf8(std::string_view bytes, const Charset& charset);

} // namespace limvar
