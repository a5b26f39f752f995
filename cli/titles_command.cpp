// `limvar titles`: page titles for the addresses alone (care/titles_run.h).
#include "care/titles_run.h"
#include "cli/fetch_options.h"
#include "cli/subcommand.h"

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
    // Held by shared pointers because CLI11 writes the parsed values into these objects after this
    // function returns. The lambda below keeps them alive until the run.
    auto options = std::make_shared<TitlesOptions>();
    auto fetch = std::make_shared<FetchArguments>();
    app.add_flag("--apply", options->apply, "write the proposed lines into the list");
    addFetchOptions(app, *fetch, *options, false);
    // Captures the pointers by value. The options are copied into o, so takeFetchArguments fills
    // the copy and leaves the parsed values as they were.
    return [=](Console& console) {
        TitlesOptions o = *options;
        takeFetchArguments(*fetch, o, console);
        // runTitles's result is the subcommand's exit status.
        return runTitles(o, console.out, console.err);
    };
}

} // namespace limvar
