// The table of subcommands: a row per subcommand, its set-up in its own file.
#include "cli/subcommand.h"

#include <filesystem>

namespace limvar {

// Each set-up function is defined in its own file. They are declared here only so that the table
// can point at them.
SubcommandRun setUpList(CLI::App& app);
SubcommandRun setUpCount(CLI::App& app);
SubcommandRun setUpFind(CLI::App& app);
SubcommandRun setUpAdd(CLI::App& app);
SubcommandRun setUpImport(CLI::App& app);
SubcommandRun setUpExport(CLI::App& app);
SubcommandRun setUpMerge(CLI::App& app);
SubcommandRun setUpCheck(CLI::App& app);
SubcommandRun setUpDups(CLI::App& app);
SubcommandRun setUpTitles(CLI::App& app);
SubcommandRun setUpBrowserHost(CLI::App& app);
SubcommandRun setUpBrowsers(CLI::App& app);

namespace {

// `limvar --help` prints the rows in this order. Each name is also how the subcommand is called,
// and each setUp is run to declare its options.
const Subcommand kSubcommands[] = {
    {"list", "print every line of the list", setUpList},
    {"count", "print how many lines the list holds", setUpCount},
    {"find", "print the lines that hold a text, as the window's filter finds them", setUpFind},
    {"add", "add a line at the end of the list, as the window's \"Добавить\" does", setUpAdd},
    {"import", "add the bookmarks of browsers, bookmark files, .url folders, text", setUpImport},
    {"export", "write the list as a browser's bookmark file or as UTF-8 text", setUpExport},
    {"merge", "add the lines of other lists (copies, sync conflicts) this one lacks", setUpMerge},
    {"check", "ask the server of every web address: dead, moved and blocked links", setUpCheck},
    {"dups", "find lines that name the same page, and remove the repeated ones", setUpDups},
    {"titles", "propose page titles for the addresses that stand alone", setUpTitles},
    {"browsers", "register the browser extension's native host with the browsers", setUpBrowsers},
    {"browser-host", "answer the browser extension (the browser starts it)", setUpBrowserHost},
};

} // namespace

// CLI11 calls this as each value is parsed, and may change the value in place. The returned empty
// string means the value passed, so this validator never rejects a name. "absolute" is its name.
CLI::Validator absoluteName() {
    return CLI::Validator(
        [](std::string& name) {
            // An empty name is left empty rather than turned into the current folder.
            if (name.empty())
                return std::string();
            // The bytes are taken as UTF-8 going in and coming back, so a non-ASCII name keeps its
            // characters on Windows too, where a path holds wide characters.
            const std::filesystem::path path(std::u8string(name.begin(), name.end()));
            // Made absolute against the current folder at parse time, before `--data-folder` moves
            // it.
            const std::u8string absolute = std::filesystem::absolute(path).u8string();
            name.assign(absolute.begin(), absolute.end());
            return std::string();
        },
        "", "absolute");
}

std::span<const Subcommand> subcommands() {
    // A view of the static table; it stays valid for the whole run.
    return kSubcommands;
}

} // namespace limvar
