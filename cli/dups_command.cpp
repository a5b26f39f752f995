// `limvar dups`: lines that name the same page (care/dups_command.h).
#include "care/dups_command.h"
#include "cli/list_change.h"
#include "cli/subcommand.h"

#include <memory>

namespace limvar {

SubcommandRun setUpDups(CLI::App& app) {
    app.description(
        "Prints the groups of lines of Murvik.txt that name the same page, each with its file "
        "line numbers: the same line; the same address (descriptions differ); and, only "
        "\"probably\", the same address written another way (letter case of scheme and host, "
        "the default port, an empty \"#\", a trailing \"/\", \"www.\", http or https, utm_*, "
        "fbclid and gclid parameters). With --apply the later lines of each group of the "
        "first two kinds are removed, the first kept, after a dated copy of the list; the "
        "third kind is never removed. Exit status 0 when there is no group, 1 when there are.");
    auto options = std::make_shared<DupsOptions>();
    app.add_flag("--apply", options->apply,
                 "remove the later lines of each group of the same line or the same address");
    return [options](Console& console) {
        DupsOptions o = *options;
        o.beforeChange = [&console] { copyBeforeChange(console); };
        return runDups(o, console.out);
    };
}

} // namespace limvar
