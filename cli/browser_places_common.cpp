/*
 * Holds the fixed table of browsers the host can be registered with, plus requireFolder.
 * knownBrowsers returns a span over that static table, so its entries last for the whole run.
 */
#include "cli/browser_places.h"

#include <filesystem>
#include <stdexcept>

namespace limvar {

namespace {

// Opera and Vivaldi name Chrome's Windows key. Only Firefox's Linux folder starts with "~/", so it
// lies below the home folder, and the others lie below the configuration folder.
const Browser kBrowsers[] = {
    {"firefox", "Firefox", BrowserFamily::Firefox, "~/.mozilla/native-messaging-hosts",
     "Software\\Mozilla\\NativeMessagingHosts"},
    {"chromium", "Chromium", BrowserFamily::Chromium, "chromium/NativeMessagingHosts",
     "Software\\Chromium\\NativeMessagingHosts"},
    {"chrome", "Google Chrome", BrowserFamily::Chromium, "google-chrome/NativeMessagingHosts",
     "Software\\Google\\Chrome\\NativeMessagingHosts"},
    {"edge", "Microsoft Edge", BrowserFamily::Chromium, "microsoft-edge/NativeMessagingHosts",
     "Software\\Microsoft\\Edge\\NativeMessagingHosts"},
    {"yandex", "Яндекс Браузер", BrowserFamily::Chromium, "yandex-browser/NativeMessagingHosts",
     "Software\\Yandex\\YandexBrowser\\NativeMessagingHosts"},
    {"opera", "Opera", BrowserFamily::Chromium, "opera/NativeMessagingHosts",
     "Software\\Google\\Chrome\\NativeMessagingHosts"},
    {"vivaldi", "Vivaldi", BrowserFamily::Chromium, "vivaldi/NativeMessagingHosts",
     "Software\\Google\\Chrome\\NativeMessagingHosts"},
};

} // namespace

std::span<const Browser> knownBrowsers() {
    return kBrowsers;
}

void requireFolder(const std::string& name) {
    std::error_code error;
    // The name's bytes go through u8string, so they are read as UTF-8. With the error_code
    // overload a failed lookup returns false instead of throwing, so it too is reported as no such
    // folder.
    if (!std::filesystem::is_directory(
            std::filesystem::path(std::u8string(name.begin(), name.end())), error))
        throw std::runtime_error("Нет такой папки: " + name);
}

} // namespace limvar
