// The user's folders: the one the program works in when the desktop's menu starts it
// (`--data-folder`): the user's data folder for the program,
// $XDG_DATA_HOME/limvar (~/.local/share/limvar) on Linux, %APPDATA%\limvar
// on Windows. A start from a terminal keeps the current folder.
#pragma once

#include <string>

namespace limvar {

// The folder, UTF-8; empty when the system names no data folder (no HOME).
std::string dataFolderPath();

// The user's folders where other programs keep their settings: the
// configuration folder ($XDG_CONFIG_HOME, ~/.config) on Linux, the local
// and the roaming application data on Windows. UTF-8; empty when the
// system names none.
enum class UserFolder { Configuration, LocalAppData, RoamingAppData };
std::string userFolder(UserFolder which);

// Creates the folder (only its owner may enter it) when it is missing and
// makes it the current folder. Throws std::runtime_error, with one line that
// says why, when that fails, and refuses (the same way) a symbolic link at
// the folder's name, a folder of another user and one that others may write
// to (on Linux): the list and its copies would be written where someone else
// decides.
void enterDataFolder();

} // namespace limvar
