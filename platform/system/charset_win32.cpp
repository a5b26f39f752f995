#include "platform/system/charset.h"

#include <windows.h>

namespace limvar {

std::string decodeToUtf8(std::string_view bytes, const Charset& charset) {
    if (bytes.empty())
        return {};
    // Without MB_ERR_INVALID_CHARS an undefined byte becomes the code page's
    // default character, U+FFFD for UTF-8.
    const int n = static_cast<int>(bytes.size());
    const int wide = MultiByteToWideChar(charset.codePage, 0, bytes.data(), n, nullptr, 0);
    std::wstring text(static_cast<std::size_t>(wide), L'\0');
    MultiByteToWideChar(charset.codePage, 0, bytes.data(), n, text.data(), wide);
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), wide, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), wide, out.data(), size, nullptr, nullptr);
    return out;
}

} // namespace limvar
