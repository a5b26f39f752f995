// The folder the program works in when the desktop's menu starts it: the
// user's data folder for the program ($XDG_DATA_HOME/limvar, that is
// ~/.local/share/limvar, on Linux), created on first start. A start from a
// terminal keeps the current folder.
#pragma once

#include <QString>

// The folder, as the platform names it; needs the application's name set.
QString dataFolder();

// Creates the folder (only its owner may enter it) when it is missing and
// makes it the current folder; throws std::runtime_error when either fails.
void enterDataFolder();
