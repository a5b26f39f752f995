/*
 * Works out, for Linux and other POSIX systems, where each browser's native-host manifest and
 * launcher go, and how the launcher script is written. A browser's folder is taken either from
 * HOME, when it starts with "~/", or from the user's configuration folder. The browser reaches the
 * program through a shell launcher that holds the chosen words, so no folder file is kept and
 * nothing is announced beyond the manifest file. A manifest counts as announced exactly when the
 * file exists.
 */
#include "cli/browser_places.h"

#include "platform/files/file_access.h"
#include "platform/process/data_folder.h"
#include "platform/process/program_folder.h"

#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace limvar {

// A linuxFolder of "~/.mozilla/native-messaging-hosts" with HOME=/home/u gives
// "/home/u/.mozilla/native-messaging-hosts", because the slash after the tilde is kept. Any other
// folder is taken under the configuration folder. An empty result means there is no usable place,
// and registerFor refuses it.
std::string hostFolder(const Browser& browser) {
    const std::string_view below = browser.linuxFolder;
    if (below.starts_with("~/")) {
        const char* home = std::getenv("HOME");
        // An unset or relative HOME gives empty, rather than a path that would resolve against the
        // current directory.
        if (!home || home[0] != '/')
            return {};
        return std::string(home) + std::string(below.substr(1));
    }
    const std::string config = userFolder(UserFolder::Configuration);
    return config.empty() ? config : config + "/" + std::string(below);
}

// A browser counts as present when the parent of its host folder is a directory, that is, the
// browser's own folder exists even if the host folder does not yet. The error_code overload turns
// an unreadable path into "absent" instead of an exception.
bool browserPresent(const Browser& browser) {
    const std::string folder = hostFolder(browser);
    std::error_code error;
    return !folder.empty() &&
           std::filesystem::is_directory(std::filesystem::path(folder).parent_path(), error);
}

std::string hostProgram() {
    return programFolder() + "/limvar";
}

bool usesLauncher() {
    return true;
}

std::string manifestProgram(const std::string& launcher) {
    return launcher;
}

// Never written on Linux, where the launcher holds the folder.
std::string chosenFolderFile() {
    return {};
}

std::string launcherName() {
    return "limvar.browser_host";
}

// Single-quotes a word for the shell, turning each ' into '\'' (close the quotes, add an escaped
// quote, reopen them). For example, it's becomes 'it'\''s'.
std::string launcherWord(const std::string& word) {
    std::string quoted = "'";
    for (const char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The words arrive already quoted by the caller. exec replaces the shell, so the browser's stdin
// and stdout pipes reach the program directly. "$@" passes on the arguments the browser adds after
// the saved words.
std::string launcherText(const std::string& program, const std::string& words) {
    return "#!/bin/sh\n"
           "# Written by `limvar browsers --register`: the browser starts Лимварь's native\n"
           "# host through this file.\n"
           "exec " +
           launcherWord(program) + " browser-host " + words + " \"$@\"\n";
}

void announceManifest(const Browser&, const std::string&) {}

void withdrawManifest(const Browser&) {}

// Browsers here find the manifest by its place, so it is announced exactly when this command's own
// manifest path is a file.
std::string announcedManifest(const Browser&, const std::string& own) {
    return entryKind(own) == EntryKind::File ? own : std::string();
}

} // namespace limvar
