// The table of subcommands: a row per subcommand, its set-up in its own file.
#include "cli/subcommand.h"

namespace limvar {

SubcommandRun setUpList(CLI::App& app);
SubcommandRun setUpCount(CLI::App& app);
SubcommandRun setUpFind(CLI::App& app);
SubcommandRun setUpAdd(CLI::App& app);
SubcommandRun setUpCheck(CLI::App& app);
SubcommandRun setUpDups(CLI::App& app);
SubcommandRun setUpTitles(CLI::App& app);

namespace {

const Subcommand kSubcommands[] = {
    {"list", "print every line of the list", setUpList},
    {"count", "print how many lines the list holds", setUpCount},
    {"find", "print the lines that hold a text, as the window's filter finds them", setUpFind},
    {"add", "add a line at the end of the list, as the window's \"Добавить\" does", setUpAdd},
    {"check", "ask the server of every web address: dead, moved and blocked links", setUpCheck},
    {"dups", "find lines that name the same page, and remove the repeated ones", setUpDups},
    {"titles", "propose page titles for the addresses that stand alone", setUpTitles},
};

} // namespace

std::span<const Subcommand> subcommands() {
    return kSubcommands;
}

} // namespace limvar
