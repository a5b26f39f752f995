// Whether a standard stream is a terminal (a console on Windows): a progress
// line is drawn only there, never into a pipe or a file.
#pragma once

#include <cstdio>

namespace limvar {

bool isTerminal(std::FILE* stream);

} // namespace limvar
