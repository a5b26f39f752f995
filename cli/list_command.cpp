// `limvar list`: every line of the list, as stored ("*" for a space in the
// address), one a line in UTF-8 (see outputLine).
#include "cli/subcommand.h"
#include "edits/each_list_line.h"

namespace limvar {

SubcommandRun setUpList(CLI::App& app) {
    app.description("Prints every line of Murvik.txt in file order, converted to UTF-8, one "
                    "line of output a line: a line break inside a line as \xEF\xBF\xBD, as the "
                    "window shows it (on a terminal the other control characters too). Exit "
                    "status 1 when the list holds no line.");
    return [](Console& console) {
        const long long n = forEachListLine([&](std::string_view line) {
            console.out << outputLine(line, console.outIsTerminal) << '\n';
        });
        return n > 0 ? kExitDone : kExitNothing;
    };
}

} // namespace limvar
