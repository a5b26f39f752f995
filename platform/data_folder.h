// The folder the program works in when the desktop's menu starts it
// (`--data-folder`): the user's data folder for the program,
// $XDG_DATA_HOME/limvar (~/.local/share/limvar) on Linux, %APPDATA%\limvar
// on Windows. A start from a terminal keeps the current folder.
#pragma once

#include <string>

namespace limvar {

// The folder, UTF-8; empty when the system names no data folder (no HOME).
std::string dataFolderPath();

// Creates the folder (only its owner may enter it) when it is missing and
// makes it the current folder; throws std::runtime_error ("Не удалось
// открыть папку ...") when either fails.
void enterDataFolder();

} // namespace limvar
