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

bool browserPresent(const Browser&) {
    return true;
}

std::string hostProgram() {
    return programFolder() + "\\limvar.com";
}

std::string launcherName() {
    return "limvar.browser_host.bat";
}

std::string launcherWord(const std::string& word) {
    std::string quoted = "\"";
    for (const char c : word)
        quoted += c == '%' ? std::string("%%") : std::string(1, c);
    return quoted + "\"";
}

std::string launcherText(const std::string& program, const std::string& words) {
    // The file is UTF-8, as the names in it may be anything.
    return "@echo off\r\n"
           "rem Written by `limvar browsers --register`: the browser starts the native host\r\n"
           "rem of Limvar through this file.\r\n"
           "chcp 65001 >nul 2>nul\r\n" +
           launcherWord(program) + " browser-host " + words + " %*\r\n";
}

void announceManifest(const Browser& browser, const std::string& manifest) {
    setUserRegistryDefault(std::string(browser.windowsKey) + "\\" + kBrowserHostName, manifest);
}

void withdrawManifest(const Browser& browser) {
    removeUserRegistryKey(std::string(browser.windowsKey) + "\\" + kBrowserHostName);
}

} // namespace limvar
