// Where the dial-up library is looked for, in order. On Linux it is the
// project's own librasapi32.so (it maps the calls onto the machine's PPP
// links): beside the program, then in lib/limvar/ next to the program's own
// folder, by full path only. On Windows
// it is the system's rasapi32.dll, from the system folder only.
#pragma once

#include <string>
#include <vector>

namespace limvar {

std::vector<std::string> dialUpLibraryCandidates();

} // namespace limvar
