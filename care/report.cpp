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
    // Control bytes of the file (a bare LF, a tab) would split the report's
    // line or its fields: they are shown as "?" here, and kept in the file.
    std::string shown = cp1251ToUtf8(address);
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '?';
    line += shown;
    if (!detail.empty()) {
        line += ' ';
        line += detail;
    }
    line += '\n';
    return line;
}

bool writeOut(std::FILE* out, std::string_view text) {
    return std::fwrite(text.data(), 1, text.size(), out) == text.size();
}

std::string userAgent() {
    return "Limvar/" LIMVAR_VERSION " (link check of the user's own list)";
}

} // namespace limvar
