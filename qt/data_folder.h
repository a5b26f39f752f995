// The folder the program works in when the desktop's menu starts it: the
// user's data folder for the program, $XDG_DATA_HOME/limvar, with
// ~/.local/share standing in for an unset or relative XDG_DATA_HOME (as the
// XDG rule says), created on first start. A start from a terminal keeps the
// current folder.
#pragma once

#include <string>

// The folder's path; throws std::runtime_error when HOME is needed and is
// not an absolute path.
std::string dataFolder();

// Creates the folder (only its owner may enter it) when it is missing and
// makes it the current folder. Throws std::runtime_error, with one line that
// says why, when that fails, and refuses (the same way) a symbolic link at
// the folder's name, a folder of another user and one that others may write
// to: the list and its copies would be written where someone else decides.
void enterDataFolder();
