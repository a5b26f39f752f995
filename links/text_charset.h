// Text that other programs and web pages wrote, in the charset they name,
// as UTF-8: the one way every reader (the import's, the titles') decodes.
// Windows-1251 goes by the list's own table (links/codepage.h), so that a
// byte reads as the same character as in the list, 0x98 too; the other
// charsets (KOI8-R, KOI8-U, IBM 866, the Windows and ISO code pages) by the
// system's converter (platform/system/charset.h).
#pragma once

#include "platform/system/charset.h"

#include <string>
#include <string_view>

namespace limvar {

// The charset a label names is charsetNamed's (platform/system/charset.h).
bool isUtf8Charset(const Charset& charset);

// The text decoded as UTF-8; a byte sequence the charset does not define
// becomes U+FFFD.
std::string textToUtf8(std::string_view bytes, const Charset& charset);

} // namespace limvar
