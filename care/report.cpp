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
    std::size_t from = 0;
    for (std::size_t i = 0; i <= bytes.size(); ++i) {
        const auto byte = i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0;
        if (i < bytes.size() && !(byte < 0x20 || byte == 0x7F || byte == 0x98))
            continue;
        text += cp1251ToUtf8(bytes.substr(from, i - from));
        if (i < bytes.size())
            text += "\xEF\xBF\xBD";
        from = i + 1;
    }
    return text;
}

std::string userAgent() {
    return "Limvar/" LIMVAR_VERSION " (link check of the user's own list)";
}

} // namespace limvar
