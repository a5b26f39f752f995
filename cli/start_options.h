// The window's own options, read before any window exists: "--help" and
// "--version" print and end the program before any file or display is
// touched; "--data-folder" is how the desktop's menu starts it; any other
// option is a mistake, told in one line. Subcommands come before these
// (cli/command_line.h).
#pragma once

#include <string>
#include <vector>

namespace limvar {

enum class StartAction { Window, Help, Version, UnknownOption };

struct StartOptions {
    StartAction action = StartAction::Window;
    // Work in the program's data folder instead of the current one.
    bool dataFolder = false;
    // The first option nobody knows, for UnknownOption.
    std::string unknown;
};

// Each option counts only as a whole argument: "--help" or "-h", "--version",
// "--data-folder"; of help and version the first one given wins, and either
// wins over an unknown option. An unknown option is any other argument that
// begins with "-" (a lone "-" is none); "/1", and any argument that holds
// it, is the window's, as every other argument is. words are the arguments
// after the program's path.
StartOptions startOptions(const std::vector<std::string>& words);

// What each option prints, ending in a line break.
std::string helpText();
std::string versionText();
std::string unknownOptionText(const std::string& option);

} // namespace limvar
