// The lines the link commands print: a person reads them, a script splits
// them at their first three spaces: status, file line number (from 1),
// address, then the detail.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace limvar {

// address as stored (Windows-1251); detail UTF-8. The line is UTF-8, with
// its line break.
std::string reportLine(std::string_view status, long long fileLine, std::string_view address,
                       std::string_view detail);

// Writes text to out; false when the stream failed.
bool writeOut(std::FILE* out, std::string_view text);

// The program's user agent: who asks, and why.
std::string userAgent();

} // namespace limvar
