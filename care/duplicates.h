// Lines of the list that name the same page, at three levels: the same line;
// the same address (descriptions differ); the same address once written the
// same way (scheme and host in lower case, no default port, no empty "#",
// no trailing "/", no "www.", http and https alike, no utm_*, fbclid or
// gclid parameters), which is only "probably" the same page.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace limvar {

enum class DuplicateLevel { SameLine, SameAddress, Probably };

struct DuplicateGroup {
    DuplicateLevel level;
    std::vector<long long> lines;        // indexes among the file's lines, in file order
    std::vector<std::string_view> texts; // the lines' bytes, in the data given
};

// The address written the same way as every address that probably names
// the same page; an address that is no web address stays as it is.
std::string normalisedAddress(std::string_view address);

// The groups of the data's readable lines (lines without an address take
// no part), ordered by their first line. A group of the same address holds
// every line with that address; a group of the probably same page every
// line whose address is written alike, when their addresses differ.
std::vector<DuplicateGroup> findDuplicates(std::string_view data);

} // namespace limvar
