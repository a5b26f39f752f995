#include "care/report.h"

#include "limvar_version.h"
#include "links/codepage.h"

namespace limvar {

std::string reportLine(std::string_view status, long long fileLine, std::string_view address,
                       std::string_view detail) {
    std::string line(status);
    if (line.size() < 10)
        line.resize(10, ' ');
    line += ' ';
    line += std::to_string(fileLine);
    line += ' ';
    line += shownText(address);
    if (!detail.empty()) {
        line += ' ';
        line += detail;
    }
    line += '\n';
    return line;
}

std::string shownText(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size() + bytes.size() / 2);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || byte == 0x98)
            text += "\xEF\xBF\xBD";
        else if (byte < 0x80)
            text += c;
        else
            text += cp1251ToUtf8(std::string_view(&c, 1));
    }
    return text;
}

std::string userAgent() {
    return "Limvar/" LIMVAR_VERSION " (link check of the user's own list)";
}

} // namespace limvar
