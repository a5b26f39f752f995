// The folder that holds the running program's executable.
#pragma once

#include <string>

namespace limvar {

// The executable's folder, without a trailing separator (UTF-8 on Windows);
// empty when the system does not tell.
std::string programFolder();

} // namespace limvar
