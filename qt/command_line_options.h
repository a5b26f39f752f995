// The program's own options, read before the toolkit starts: "--help" and
// "--version" print and end the program before any window, file or display
// is touched; "--data-folder" is how the desktop's menu starts it.
#pragma once

#include <string>

namespace limvar {

enum class StartAction { Window, Help, Version };

struct StartOptions {
    StartAction action = StartAction::Window;
    // Work in the program's data folder instead of the current one.
    bool dataFolder = false;
};

// Each option counts only as a whole argument: "--help" or "-h", "--version",
// "--data-folder"; of help and version the first one given wins. Any other
// argument, "/1" and whatever holds it included, is the window's.
StartOptions startOptions(int argc, char** argv);

// What each option prints, ending in a line break.
std::string helpText();
std::string versionText();

} // namespace limvar
