// A browser's start of the program as the native host of the extension
// (cli/browser_host_command.cpp), where the manifest names the program
// itself (Windows: limvar.com): the browser gives only its own arguments.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace limvar {

// The words of `limvar browser-host` for a start by a browser: a Chromium
// browser gives the extension's origin ("chrome-extension://ID/", then on
// Windows "--parent-window=N"), Firefox the manifest's path and the add-on's
// id. The list is the folder saved at registration (chosenFolderFile), else
// the data folder. Nothing for any other words.
std::optional<std::vector<std::string>> browserStartWords(const std::vector<std::string>& words);

} // namespace limvar
