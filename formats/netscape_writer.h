// Writing the list as the bookmark file Firefox and Chromium import: UTF-8
// with its META line, one `<DT><A HREF="...">title</A>` per line, no dates.
#pragma once

#include <string>
#include <string_view>

namespace limvar {

// The file's head, up to and with the opening `<DL><p>`.
std::string netscapeHead();
// One list line (Windows-1251) as its bookmark: the address with "*" as a
// space, the description (after the first space) as the title.
std::string netscapeEntry(std::string_view line);
// The file's end.
std::string netscapeTail();

} // namespace limvar
