// What the program does with its arguments before any window exists: a
// subcommand runs and ends the program; "--help", "--version" and an
// unknown option print and end it; anything else starts the window. Both
// faces' main call this first.
#pragma once

#include "cli/console.h"

#include <optional>
#include <string>
#include <vector>

namespace limvar {

// Runs the subcommand that words (the arguments after the program's path,
// UTF-8) name and gives its exit status; nothing when the words name none.
// The subcommand is the first word that is not "--data-folder".
std::optional<int> runSubcommand(const std::vector<std::string>& words, Console& console);

struct WindowStart {
    std::optional<int> exitStatus; // set: end the program with it, no window
    std::string windowError; // why the window cannot start (as its error box says it), or empty
};

// The whole decision, with standard output and standard error as the
// console. With "--data-folder" the window's start enters the data folder
// (or says on standard error why it cannot and ends with 2).
WindowStart startFromCommandLine(int argc, char** argv);

} // namespace limvar
