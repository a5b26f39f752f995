// Changing the list file: appending one line and removing one, each under
// the writer's lock and each leaving the file whole whatever fails.
#pragma once

#include <string_view>

namespace limvar {

// Adds text as a new line after the readable content of the list file
// (creating the file when missing) and returns the new line's index among
// the file's lines. A CR LF goes before the text when the readable content
// ends without a line end. A Ctrl-Z among the last 128 bytes is cut first;
// a Ctrl-Z earlier stays, with every byte after it, and the new line goes
// before it. A failed append leaves the file as it was.
long long appendListLine(std::string_view text);

// Removes line number fileLine, with its line end, from the list file when
// that line still holds exactly these bytes; every other byte stays. False,
// and nothing written, when the file no longer has that line there.
bool removeListLine(long long fileLine, std::string_view bytes);

} // namespace limvar
