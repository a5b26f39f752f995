// `limvar dups`: lines that name the same page (care/dups_run.h).
#include "care/dups_run.h"
#include "cli/change_notes.h"
#include "cli/subcommand.h"

#include <memory>

namespace limvar {

SubcommandRun setUpDups(CLI::App& app) {
    app.description(
        "Prints the groups of lines of Murvik.txt that name the same page, each with its file "
        "line numbers: the same line; the same address (descriptions differ); and, only "
        "\"probably\", the same address written another way (letter case of scheme and host, "
        "the default port, an empty \"#\", a trailing \"/\", \"www.\", http or https, utm_*, "
        "fbclid and gclid parameters). With --apply, after a dated copy of the list, the later "
        "lines of a group of the first two kinds that add nothing go, the first line kept: a "
        "line the same as an earlier one of its group, and one whose description (what follows "
        "the address, spaces and tabs at its ends left out) is empty or stands, letter for "
        "letter, in the first line's. A later line that says more needs a person: it is shown "
        "as such and stays, unless --join is given too, which adds its description to the "
        "first line (\" | \" between) and removes it. The third kind is never changed. Exit "
        "status 0 when there is no group, 1 when there are.");
    // The options sit in a shared pointer because the parser writes into them after this function
    // returns, and the returned run reads them later. The lambda's copy of the pointer keeps them
    // alive until then.
    auto options = std::make_shared<DupsOptions>();
    CLI::Option* apply =
        app.add_flag("--apply", options->apply,
                     "remove the later lines of each group of the same line or the same address "
                     "that add nothing to a line that stays");
    // needs(apply) makes the parser refuse --join when it comes without --apply.
    app.add_flag("--join", options->join,
                 "with --apply: join the descriptions of the later lines that say more into the "
                 "first line of their group, and remove them")
        ->needs(apply);
    // The run works on a copy of the parsed options, so the hook that refers to this run's console
    // is set only on the copy and never on the shared options.
    return [options](Console& console) {
        DupsOptions o = *options;
        // runDups is handed this hook for the dated copy that comes before a change, so the copy
        // is said on this run's console.
        o.beforeChange = [&console] { copyBeforeChangeSaying(console); };
        // runDups's result is the exit status itself, passed on unchanged.
        return runDups(o, console.out);
    };
}

} // namespace limvar
