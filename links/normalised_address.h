// An address written the same way as every address that probably names the
// same page, as `dups` compares them: scheme and host in small letters, no
// default port, no empty "#", no trailing "/", no "www.", http and https
// alike, no utm_*, fbclid or gclid parameters. An address that is no web
// address (http://, https://, or "www." as the window opens it) stays as it
// is.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace limvar {

// The most bytes normaliseTo writes for the address.
inline std::size_t normalisedRoom(std::string_view address) {
    return address.size() + 4 + 8; // "web:" comes in; eight bytes are written at a time
}

// Writes the address written the same way at out, which has normalisedRoom
// for it; returns its size. Eight bytes at a time where the machine allows
// (a million lines cost no allocation each).
std::size_t normaliseTo(std::string_view address, char* out);

// The same into a string (its room reused from call to call).
void normaliseInto(std::string_view address, std::string& out);

std::string normalisedAddress(std::string_view address);

// The same form, a byte at a time, from the parts web_address.h finds:
// what the fast one must always give.
std::string normalisedAddressByBytes(std::string_view address);

} // namespace limvar
