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

// What a manifest's "path" names, which the browser starts with its own
// arguments only. On Linux a launcher beside the manifest: a script that
// starts the program with "browser-host" and the words given at
// registration. On Windows the program itself (a batch file's words would
// pass through cmd's code page, and a user's folder often has a Cyrillic
// name), which knows a browser's start by its arguments
// (browserStartWords) and reads the folder chosen from the file
// chosenFolderFile().
bool usesLauncher();
std::string manifestProgram(const std::string& launcher);
std::string chosenFolderFile();

// The launcher's file name and its text, where there is one.
std::string launcherName();
std::string launcherText(const std::string& program, const std::string& words);
// One word of the launcher, quoted for it.
std::string launcherWord(const std::string& word);

// For --folder: throws, saying so, when name (UTF-8) is no folder. (CLI11's
// own check reads a name in the ANSI code page on Windows.)
void requireFolder(const std::string& name);

// Tells the browser where the manifest is (Windows: the key; Linux: the
// folder is enough), and takes it back.
void announceManifest(const Browser& browser, const std::string& manifest);
void withdrawManifest(const Browser& browser);

// The manifest the browser is told of: on Linux own, the one this command
// writes, when it is there; on Windows the one the key names, which may be
// the installer's. Empty when the browser is told of none.
std::string announcedManifest(const Browser& browser, const std::string& own);

} // namespace limvar
