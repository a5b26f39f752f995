/*
 * Gives the Windows places and steps for registering the native host. The files live under
 * LocalAppData\limvar\browsers\<name>, and the manifest names limvar.com itself, so no launcher is
 * written. The folder chosen at registration goes to folder.txt instead. A browser learns of the
 * manifest from the default value of a per-user registry key under its windowsKey, joined with
 * kBrowserHostName.
 */
#include "cli/browser_places.h"

#include "cli/browser_extension.h"
#include "platform/process/data_folder.h"
#include "platform/process/program_folder.h"
#include "platform/system/user_registry.h"

namespace limvar {

std::string hostFolder(const Browser& browser) {
    const std::string local = userFolder(UserFolder::LocalAppData);
    return local.empty() ? local : local + "\\limvar\\browsers\\" + browser.name;
}

// Every known browser counts as present, so without --browser the command takes all of them.
bool browserPresent(const Browser&) {
    return true;
}

std::string hostProgram() {
    return programFolder() + "\\limvar.com";
}

bool usesLauncher() {
    return false;
}

// The launcher path passed in is ignored, and the manifest starts the program directly.
std::string manifestProgram(const std::string&) {
    return hostProgram();
}

std::string chosenFolderFile() {
    const std::string local = userFolder(UserFolder::LocalAppData);
    return local.empty() ? local : local + "\\limvar\\browsers\\folder.txt";
}

std::string launcherName() {
    return {};
}

// Returned unquoted, because on Windows the words never go into a script; the folder is saved
// through chosenFolderFile instead.
std::string launcherWord(const std::string& word) {
    return word;
}

std::string launcherText(const std::string&, const std::string&) {
    return {};
}

void announceManifest(const Browser& browser, const std::string& manifest) {
    setUserRegistryDefault(std::string(browser.windowsKey) + "\\" + kBrowserHostName, manifest);
}

void withdrawManifest(const Browser& browser) {
    removeUserRegistryKey(std::string(browser.windowsKey) + "\\" + kBrowserHostName);
}

// Reads the registry value, so a manifest registered by the installer at another path counts too.
// A missing key gives empty, which registered() reads as not registered.
std::string announcedManifest(const Browser& browser, const std::string&) {
    return userRegistryDefault(std::string(browser.windowsKey) + "\\" + kBrowserHostName)
        .value_or(std::string());
}

} // namespace limvar
