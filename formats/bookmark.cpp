/*
 * Tells which bookmark addresses an import passes over.
 */
#include "formats/bookmark.h"

#include <algorithm>

namespace limvar {

bool isSkippedAddress(std::string_view address) {
    auto startsNoCase = [&](std::string_view prefix) {
        return address.size() >= prefix.size() &&
               std::equal(prefix.begin(), prefix.end(), address.begin(), [](char p, char a) {
                   // Lowers only ASCII capitals of the address, so "JavaScript:" still matches.
                   return p == (a >= 'A' && a <= 'Z' ? static_cast<char>(a + 32) : a);
               });
    };
    // Leading spaces and tabs are dropped first: "  place:x" is skipped, and so is an address made
    // of blanks only.
    while (!address.empty() && (address.front() == ' ' || address.front() == '\t'))
        address.remove_prefix(1);
    return address.empty() || startsNoCase("javascript:") || startsNoCase("place:");
}

} // namespace limvar
