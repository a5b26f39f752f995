// `limvar browsers`: tells the browsers of the user where the native host of
// Лимварь's extension is (--register), takes it back (--unregister), or
// says where it stands.
#include "cli/browser_extension.h"
#include "cli/browser_places.h"
#include "cli/subcommand.h"
#include "platform/files/file_access.h"

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <vector>

namespace limvar {

namespace {

// Going through u8string makes the bytes count as UTF-8. A Cyrillic folder name therefore converts
// correctly on Windows, where a plain std::string path would use the ANSI code page.
std::filesystem::path fsPath(const std::string& name) {
    return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

std::string separator() {
#ifdef _WIN32
    return "\\";
#else
    return "/";
#endif
}

std::string manifestPath(const Browser& browser) {
    return hostFolder(browser) + separator() + kBrowserHostName + ".json";
}

// On Windows launcherName is empty, but this path is only used where usesLauncher is true.
std::string launcherPath(const Browser& browser) {
    return hostFolder(browser) + separator() + launcherName();
}

// The host's manifest: the launcher, and only the extension's id let in.
std::string manifestText(const Browser& browser) {
    // "path" is the launcher on Linux and the program itself on Windows, through manifestProgram.
    // Firefox admits the extension by its id, the Chromium family by origin, with the trailing
    // slash.
    nlohmann::json manifest{{"name", kBrowserHostName},
                            {"description", "Лимварь: ссылки из браузера в Murvik.txt"},
                            {"path", manifestProgram(launcherPath(browser))},
                            {"type", "stdio"}};
    if (browser.family == BrowserFamily::Firefox)
        manifest["allowed_extensions"] = {kFirefoxExtensionId};
    else
        manifest["allowed_origins"] = {std::string("chrome-extension://") + kChromiumExtensionId +
                                       "/"};
    return manifest.dump(2) + "\n";
}

// The manifest the browser is told of (this command's or the installer's);
// empty when none.
std::string announced(const Browser& browser) {
    // The own manifest path is passed because on Linux announcedManifest tests that very file.
    return announcedManifest(browser, manifestPath(browser));
}

bool registered(const Browser& browser) {
    return !announced(browser).empty();
}

// Filled by the CLI11 options and shared through a shared_ptr between setUpBrowsers and the run
// lambda, which reads it after parsing.
struct Choice {
    bool add = false;
    bool remove = false;
    std::string folder;
    std::vector<std::string> names;
};

// The browsers the command is about: those named, or those the user has.
std::vector<const Browser*> chosen(const Choice& choice) {
    std::vector<const Browser*> out;
    for (const Browser& browser : knownBrowsers()) {
        bool named = false;
        for (const std::string& name : choice.names)
            named = named || name == browser.name;
        // Without names, a browser is taken when it is present or still registered, so
        // --unregister also reaches a browser whose folder is gone. With names, exactly the named
        // ones are taken, present or not.
        if (choice.names.empty() ? browserPresent(browser) || registered(browser) : named)
            out.push_back(&browser);
    }
    return out;
}

void registerFor(const Browser& browser, const std::string& words, Console& console) {
    const std::string folder = hostFolder(browser);
    // On Linux an empty folder comes from a missing or relative HOME, or from an empty
    // configuration folder.
    if (folder.empty())
        throw std::runtime_error("Не задана домашняя папка (HOME)");
    std::filesystem::create_directories(fsPath(folder));
    const std::string program = hostProgram();
    // The launcher takes the program's permissions: its owner may run it.
    if (usesLauncher())
        writeCopyAtomically(launcherPath(browser), launcherText(program, words), program);
    writeCopyAtomically(manifestPath(browser), manifestText(browser), {});
    announceManifest(browser, manifestPath(browser));
    console.out << browser.title << ": " << manifestPath(browser) << '\n';
}

// Whether a browser other than this one still has its manifest of this
// command where this one's key points (Opera and Vivaldi share Chrome's key
// on Windows).
bool sharedWithAnother(const Browser& browser) {
    for (const Browser& other : knownBrowsers())
        if (&other != &browser && std::string_view(other.windowsKey) == browser.windowsKey &&
            entryKind(manifestPath(other)) == EntryKind::File)
            return true;
    return false;
}

bool unregisterFor(const Browser& browser, Console& console) {
    // The installer's manifest is the installer's to remove; its key goes.
    const std::string told = announced(browser);
    bool removed = false;
    std::vector<std::string> paths{manifestPath(browser)};
    if (usesLauncher())
        paths.push_back(launcherPath(browser));
    for (const std::string& path : paths) {
        std::error_code error;
        // Removing a missing file returns false without an error. A real failure throws and leaves
        // the browsers after this one untouched. Putting the call first keeps it from being
        // skipped by the ||.
        removed = std::filesystem::remove(fsPath(path), error) || removed;
        if (error)
            throw std::runtime_error("Не удалось удалить " + path);
    }
    const bool shared = sharedWithAnother(browser);
    // The shared registry key stays while another browser's manifest still relies on it.
    if (!shared)
        withdrawManifest(browser);
    // Withdrawing a key that pointed at the installer's manifest also counts as a removal, even
    // though no file of this command was deleted.
    removed = removed || (!shared && !told.empty());
    if (removed)
        console.out << browser.title << ": "
                    << "убрано " << (told.empty() ? manifestPath(browser) : told) << '\n';
    return removed;
}

// Where the program itself is the manifest's program, the folder chosen
// (none: the data folder) for it to read when a browser starts it.
void saveChosenFolder(const std::string& folder) {
    const std::string file = chosenFolderFile();
    // On Linux there is no such file, because the launcher carries the folder.
    if (file.empty())
        return;
    // An empty folder deletes the file, so a browser start falls back to the data folder. A file
    // that is already missing is not an error.
    if (folder.empty()) {
        std::error_code error;
        std::filesystem::remove(fsPath(file), error);
        if (error)
            throw std::runtime_error("Не удалось удалить " + file);
        return;
    }
    std::filesystem::create_directories(fsPath(file).parent_path());
    writeCopyAtomically(file, folder, {});
}

} // namespace

// The options write into a shared Choice, and the returned lambda acts on it once parsing is done.
SubcommandRun setUpBrowsers(CLI::App& app) {
    app.description(
        "Tells the browsers where Лимварь's native host is, so that its extension (see "
        "docs/browser.md) can add pages to Murvik.txt: --register writes the host's manifest "
        "and a launcher for each browser the user has (Firefox, Chromium, Chrome, Edge, Yandex, "
        "Opera, Vivaldi; on Windows also the keys under HKEY_CURRENT_USER), --unregister "
        "removes them; without either it says which browsers have it. The host works on the "
        "list the desktop's menu opens (the data folder) unless --folder names another.");
    auto choice = std::make_shared<Choice>();
    auto* add = app.add_flag("--register", choice->add, "register the host with the browsers");
    auto* remove =
        app.add_flag("--unregister", choice->remove, "remove the host from the browsers");
    // Giving both --register and --unregister is a parse error.
    add->excludes(remove);
    // The folder is made absolute, so the saved path does not depend on the working directory the
    // browser starts the host in. It is accepted only together with --register.
    app.add_option("--folder", choice->folder,
                   "with --register: the folder of the list the browsers add to")
        ->transform(absoluteName())
        ->needs(add);
    app.add_option("--browser", choice->names,
                   "only this browser (firefox, chromium, chrome, edge, yandex, opera, vivaldi), "
                   "also when it seems not installed")
        ->check(
            CLI::IsMember({"firefox", "chromium", "chrome", "edge", "yandex", "opera", "vivaldi"}));
    return [choice](Console& console) {
        // The folder is checked before anything is written for any browser.
        if (!choice->folder.empty())
            requireFolder(choice->folder);
        const std::vector<const Browser*> browsers = chosen(*choice);
        if (browsers.empty()) {
            console.err << "limvar browsers: no browser found (name one with --browser)\n";
            return kExitNothing;
        }
        if (choice->add) {
            // On Linux the words go into each launcher; on Windows they are unused and the folder
            // travels through saveChosenFolder.
            const std::string words = choice->folder.empty()
                                          ? std::string("--data-folder")
                                          : "--folder " + launcherWord(choice->folder);
            // Saved once, before the browsers, for all of them.
            saveChosenFolder(choice->folder);
            for (const Browser* browser : browsers)
                registerFor(*browser, words, console);
            return kExitDone;
        }
        if (choice->remove) {
            bool any = false;
            for (const Browser* browser : browsers)
                any = unregisterFor(*browser, console) || any;
            if (!any)
                console.err << "limvar browsers: the host was not registered\n";
            return any ? kExitDone : kExitNothing;
        }
        // Without --register or --unregister, the command only reports, and exits with kExitDone
        // when at least one browser is registered.
        bool any = false;
        for (const Browser* browser : browsers) {
            const std::string told = announced(*browser);
            any = any || !told.empty();
            console.out << browser->title << ": "
                        << (told.empty() ? std::string("не зарегистрирован") : told) << '\n';
        }
        return any ? kExitDone : kExitNothing;
    };
}

} // namespace limvar
