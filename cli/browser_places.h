// Where each browser looks for the native host's manifest of the user, and
// how a host is announced there: files in a folder of the browser's on
// Linux, a key under HKEY_CURRENT_USER naming the manifest on Windows
// (cli/browser_places_posix.cpp, cli/browser_places_win32.cpp).
#pragma once

#include <span>
#include <string>

namespace limvar {

enum class BrowserFamily { Firefox, Chromium };

struct Browser {
    const char* name;  // for --browser
    const char* title; // for the user
    BrowserFamily family;
    // Linux: the folder of the user's manifests, below the configuration
    // folder ($XDG_CONFIG_HOME, ~/.config), or below the home folder when it
    // begins with "~/"; the browser is there when the folder above it is.
    const char* linuxFolder;
    // Windows: the key below HKEY_CURRENT_USER whose subkey of the host's
    // name names the manifest (Opera and Vivaldi read Chrome's).
    const char* windowsKey;
};

// Firefox, Chromium, Chrome, Edge, Yandex, Opera, Vivaldi.
std::span<const Browser> knownBrowsers();

// The folder the host's manifest and its launcher go to for this browser.
// Empty when the system names no home folder.
std::string hostFolder(const Browser& browser);

// Whether the browser seems installed for the user (on Windows: always).
bool browserPresent(const Browser& browser);

// The program the launcher starts: this one's console program.
std::string hostProgram();

// The launcher's file name and its text: a script that starts program
// with "browser-host", the words given (each passed as it is) and the
// browser's own arguments. A manifest's "path" names a program that is
// started without arguments of ours.
std::string launcherName();
std::string launcherText(const std::string& program, const std::string& words);
// One word of the launcher, quoted for it.
std::string launcherWord(const std::string& word);

// Tells the browser where the manifest is (Windows: the key; Linux: the
// folder is enough), and takes it back.
void announceManifest(const Browser& browser, const std::string& manifest);
void withdrawManifest(const Browser& browser);

} // namespace limvar
