// The table of subcommands: a row per subcommand, its set-up in its own file.
#include "cli/subcommand.h"

namespace limvar {

SubcommandRun setUpList(CLI::App& app);
SubcommandRun setUpCount(CLI::App& app);
SubcommandRun setUpFind(CLI::App& app);
SubcommandRun setUpAdd(CLI::App& app);

namespace {

const Subcommand kSubcommands[] = {
    {"list", "print every line of the list", setUpList},
    {"count", "print how many lines the list holds", setUpCount},
    {"find", "print the lines that hold a text, as the window's filter finds them", setUpFind},
    {"add", "add a line at the end of the list, as the window's \"Добавить\" does", setUpAdd},
};

} // namespace

std::span<const Subcommand> subcommands() {
    return kSubcommands;
}

} // namespace limvar
