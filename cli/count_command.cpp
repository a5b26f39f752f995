// `limvar count`: how many lines the list holds.
#include "cli/subcommand.h"
#include "edits/each_list_line.h"

namespace limvar {

SubcommandRun setUpCount(CLI::App& app) {
    app.description("Prints the number of lines in Murvik.txt (all of them; the window shows "
                    "the first 50,001).");
    return [](Console& console) {
        console.out << forEachListLine({}) << '\n';
        return kExitDone;
    };
}

} // namespace limvar
