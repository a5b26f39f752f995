#include "cli/browser_places.h"

namespace limvar {

namespace {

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

} // namespace limvar
