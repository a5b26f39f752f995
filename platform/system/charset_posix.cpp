/*
 * Decodes bytes to UTF-8 with iconv, a 4 KiB buffer at a time, putting U+FFFD in place of each
 * byte it cannot convert and going on.
 */
#include "platform/system/charset.h"

#include <cerrno>
#include <iconv.h>
#include <stdexcept>

namespace limvar {

std::string decodeToUtf8(std::string_view bytes, const Charset& charset) {
    // A charset this system's iconv does not know throws rather than returning undecoded text.
    iconv_t cd = iconv_open("UTF-8", charset.iconvName);
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error(std::string("no converter for ") + charset.iconvName);
    std::string out;
    char buffer[4096];
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    while (inLeft > 0) {
        char* to = buffer;
        std::size_t toLeft = sizeof buffer;
        const std::size_t r = iconv(cd, &in, &inLeft, &to, &toLeft);
        out.append(buffer, static_cast<std::size_t>(to - buffer));
        // E2BIG only means the buffer filled; it is flushed and the loop converts on. Any other
        // failure leaves in at the bad byte.
        if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
            // A byte the charset does not define, or a sequence cut short.
            out += "\xEF\xBF\xBD";
            // Skipping one byte and resetting the converter's shift state lets decoding resume
            // just after it, so a run of bad bytes gives one U+FFFD each.
            ++in;
            --inLeft;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(cd);
    return out;
}

} // namespace limvar
