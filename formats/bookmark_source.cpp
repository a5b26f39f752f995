/*
 * Chooses an import source's reader and finds the Chromium browsers' Bookmarks files.
 * readBookmarkSource sends a folder to the .url folder reader and reads any other path whole, up
 * to kMaxSourceBytes. It then chooses by a .url extension, and otherwise by the data: Chromium
 * JSON is tried before Netscape HTML, and plain text takes what neither claims. kBrowsers holds
 * each browser's folder on both platforms; knownBrowsers lists its names and browserBookmarkFiles
 * looks one up.
 */
#include "formats/bookmark_source.h"

#include "formats/chromium_reader.h"
#include "formats/netscape_reader.h"
#include "formats/source_file.h"
#include "formats/text_reader.h"
#include "formats/url_files_reader.h"
#include "platform/files/file_access.h"
#include "platform/process/data_folder.h"
#include "platform/system/ascii_case.h"

#include <algorithm>
#include <filesystem>

namespace limvar {

namespace {

namespace fs = std::filesystem;

struct Browser {
    const char* name;
    const char* linux;   // below the user's configuration folder
    const char* windows; // below %LOCALAPPDATA% (Opera: %APPDATA%)
    // True picks %APPDATA% on Windows, false %LOCALAPPDATA%; on Linux it is not read.
    bool roaming;
    bool profiles; // the folder holds profiles ("Default", "Profile 1"), else Bookmarks itself
};

constexpr Browser kBrowsers[] = {
    {"chrome", "google-chrome", "Google/Chrome/User Data", false, true},
    {"chromium", "chromium", "Chromium/User Data", false, true},
    {"edge", "microsoft-edge", "Microsoft/Edge/User Data", false, true},
    {"yandex", "yandex-browser", "Yandex/YandexBrowser/User Data", false, true},
    {"opera", "opera", "Opera Software/Opera Stable", true, false},
    {"vivaldi", "vivaldi", "Vivaldi/User Data", false, true},
};

// Copies the path's UTF-8 bytes into a std::string, the form the readers and callers pass paths
// in.
std::string fsUtf8(const fs::path& p) {
    const std::u8string s = p.u8string();
    return std::string(s.begin(), s.end());
}

} // namespace

void readBookmarkSource(const std::string& path, const std::function<void(const Bookmark&)>& found,
                        ReadCounts& counts) {
    try {
        if (entryKind(path) == EntryKind::Directory) {
            readUrlFolder(path, found, counts);
            return;
        }
        const std::string data = readSourceFile(path, kMaxSourceBytes);
        // The extension is matched in any case, so "Links.URL" counts. The title is the file name
        // without its extension: "Home.url" gives "Home".
        if (endsWithNoCase(path, ".url")) {
            const std::string address = urlFileAddress(data);
            const std::string stem =
                fsUtf8(fs::path(std::u8string(path.begin(), path.end())).stem());
            if (isSkippedAddress(address))
                ++counts.skipped;
            else
                found(Bookmark{address, stem, {}, {}, {}});
        } else if (looksLikeChromiumFile(data)) {
            readChromiumFile(data, found, counts);
        } else if (looksLikeNetscapeFile(data)) {
            readNetscapeFile(data, found, counts);
        } else {
            readTextFile(data, found, counts);
        }
    } catch (const FormatError& e) {
        // The path is put in front only once. An error that already starts with "a.html: " is
        // passed on as it is, while "bad" from "a.html" becomes "a.html: bad".
        const std::string what = e.what();
        throw FormatError(what.starts_with(path + ": ") ? what : path + ": " + what);
    }
}

std::vector<std::string> knownBrowsers() {
    std::vector<std::string> names;
    for (const Browser& b : kBrowsers)
        names.push_back(b.name);
    return names;
}

std::vector<std::string> browserBookmarkFiles(const std::string& browser) {
    const auto it = std::find_if(std::begin(kBrowsers), std::end(kBrowsers),
                                 [&](const Browser& b) { return browser == b.name; });
    if (it == std::end(kBrowsers))
        throw FormatError("no browser named " + browser);
#ifdef _WIN32
    const std::string base =
        userFolder(it->roaming ? UserFolder::RoamingAppData : UserFolder::LocalAppData);
    const fs::path folder = fs::path(std::u8string(base.begin(), base.end())) / it->windows;
#else
    const std::string base = userFolder(UserFolder::Configuration);
    const fs::path folder = fs::path(base) / it->linux;
#endif
    std::vector<std::string> files;
    // With an error code, filesystem failures make these tests false rather than throwing. An
    // unreadable folder then yields no files and ends in the "no bookmarks" error.
    std::error_code error;
    if (!it->profiles) {
        if (fs::is_regular_file(folder / "Bookmarks", error))
            files.push_back(fsUtf8(folder / "Bookmarks"));
    } else if (fs::is_directory(folder, error)) {
        std::vector<fs::path> profiles;
        for (const auto& e : fs::directory_iterator(folder, error))
            if (e.is_directory() && fs::is_regular_file(e.path() / "Bookmarks", error))
                profiles.push_back(e.path().filename());
        std::sort(profiles.begin(), profiles.end(), [](const fs::path& a, const fs::path& b) {
            // "Default" sorts before any other name, and the rest sort by name: {"Profile 2",
            // "Default", "Profile 1"} becomes Default, Profile 1, Profile 2.
            return (a == "Default") != (b == "Default") ? a == "Default" : a < b;
        });
        for (const fs::path& p : profiles)
            files.push_back(fsUtf8(folder / p / "Bookmarks"));
    }
    if (files.empty())
        throw FormatError("no bookmarks of " + browser + " in " + fsUtf8(folder));
    return files;
}

} // namespace limvar
