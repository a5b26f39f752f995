// The lines the link commands print: a person reads them, a script splits
// them at their first three spaces: status, file line number (from 1),
// address, then the detail.
#pragma once

#include <string>
#include <string_view>

namespace limvar {

// address as stored (Windows-1251); detail UTF-8. The line is UTF-8, with
// its line break.
std::string reportLine(std::string_view status, long long fileLine, std::string_view address,
                       std::string_view detail);

// Bytes of the list (Windows-1251) as UTF-8 for a report: control bytes (a
// bare LF, a tab), which would split the report's line or its fields, are
// drawn as the window draws them, "\xEF\xBF\xBD" (U+FFFD); the file keeps them.
std::string shownText(std::string_view bytes);

// The program's user agent: who asks, and why.
std::string userAgent();

} // namespace limvar
