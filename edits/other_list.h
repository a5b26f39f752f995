// Another list (a copy from another machine, a sync conflict copy, a
// backup) as lines by this list's rules, for the lines that this list lacks.
#pragma once

#include <string>

namespace limvar {

// Another list's bytes as lines by the list's rules, which the change reads
// them by (a line ends at a CR, an LF right after it belongs to the line
// end, a bare LF is a byte of the line, a Ctrl-Z ends what is readable). A
// copy whose readable part holds no CR at all went through git or a Unix
// editor: there each LF ends a line, and becomes the CR that ends it. A copy
// with a CR, mixed or not, is read as the list is, so that a copy of the
// list gives back its lines as they are. A NUL byte anywhere is no list's
// (a program, an image): refused with a FormatError that names path and
// the line.
std::string linesOfOtherList(const std::string& path, std::string data);

} // namespace limvar
