// `limvar titles`: page titles for the addresses alone (care/titles_run.h).
#include "care/titles_run.h"
#include "cli/change_notes.h"
#include "cli/subcommand.h"
#include "platform/process/process_arguments.h"

#include <memory>

namespace limvar {

SubcommandRun setUpTitles(CLI::App& app) {
    app.description(
        "For each line of Murvik.txt that is a web address alone, reads the start of the page "
        "(at most 256 KiB, or up to </head>), takes its <title> (or og:title), decoded by the "
        "charset of the answer's header, a byte-order mark or the page's <meta>, and prints "
        "\"TITLE line address title\", the line it proposes; a challenge page's title (\"Just "
        "a moment...\") is none. A character that Windows-1251 cannot hold is left out and "
        "counted. With --apply the lines become \"address title\", after a dated copy of the "
        "list; a line that changed meanwhile stays as it is, and is counted. Exit status 0 "
        "when every address alone got a title (with --apply: and the list holds it now), 1 "
        "when some did not (with --apply: or their lines changed meanwhile).");
    auto options = std::make_shared<TitlesOptions>();
    auto timeout = std::make_shared<double>(30);
    app.add_flag("--apply", options->apply, "write the proposed lines into the list");
    app.add_option("--timeout", *timeout, "seconds a request may take in all (30)")
        ->type_name("SECONDS")
        ->check(CLI::Range(1.0, 3600.0));
    app.add_option("--resolve", options->resolve, "HOST:PORT:ADDRESS, for the tests")->group("");
    return [=](Console& console) {
        TitlesOptions o = *options;
        o.fetch.totalTimeoutMs = static_cast<int>(*timeout * 1000);
        o.progress = errorIsTerminal();
        o.beforeChange = [&console] { copyBeforeChangeSaying(console); };
        return runTitles(o, console.out, console.err);
    };
}

} // namespace limvar
