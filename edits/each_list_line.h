// Reading the list for the subcommands that print it: every readable line
// in file order, all of them (the window stops after 50,001). A missing list
// file is an empty list and is not created.
#pragma once

#include <functional>
#include <string_view>

namespace limvar {

// Calls line(bytes) for each line of the list file, read under a shared
// lock; gives the number of lines.
long long forEachListLine(const std::function<void(std::string_view line)>& line);

} // namespace limvar
