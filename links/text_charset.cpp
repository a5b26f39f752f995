/*
 * Decodes text to UTF-8. Code page 1251 goes through the list's own table, and every other charset
 * goes through decodeToUtf8.
 */
#include "links/text_charset.h"

#include "links/codepage.h"

namespace limvar {

namespace {

constexpr unsigned kUtf8CodePage = 65001;
constexpr unsigned kListCodePage = 1251;

} // namespace

bool isUtf8Charset(const Charset& charset) {
    return charset.codePage == kUtf8CodePage;
}

std::string textToUtf8(std::string_view bytes, const Charset& charset) {
    if (charset.codePage == kListCodePage)
        return cp1251ToUtf8(bytes);
    return decodeToUtf8(bytes, charset);
}

} // namespace limvar
