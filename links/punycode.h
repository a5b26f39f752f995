// Punycode (RFC 3492): a host name's label in letters, digits and "-" only;
// with "xn--" before it, the form a host name takes in the list where
// Windows-1251 cannot hold its letters.
#pragma once

#include <string>

namespace limvar {

// The encoding of the label's characters (without "xn--").
std::string punycode(const std::u32string& label);

} // namespace limvar
