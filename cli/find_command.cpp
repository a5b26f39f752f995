// `limvar find TEXT`: the lines the window's "Фильтр" shows for TEXT.
#include "cli/subcommand.h"
#include "links/codepage.h"
#include "links/filter_scan.h"
#include "links/list_file.h"
#include "links/list_texts.h"

#include <memory>

namespace limvar {

SubcommandRun setUpFind(CLI::App& app) {
    app.description("Prints the lines of Murvik.txt that hold TEXT, whatever the letter case "
                    "(Latin and Cyrillic), as the window's filter finds them: a \"*\" matches "
                    "only a \"*\", and the search stops after 50,001 lines. They print as list "
                    "prints them. Exit status 1 when no line holds TEXT or when it stopped.");
    // TEXT is a required positional option and lives in a shared pointer, so that it outlasts
    // setup for the run.
    auto text = std::make_shared<std::string>();
    app.add_option("TEXT", *text, "the text to look for")->required();
    return [text](Console& console) {
        // With no list file there is nothing to find: the run ends with kExitNothing and prints no
        // message.
        if (entryKind(listFilePath()) == EntryKind::Missing)
            return kExitNothing;
        // A character the code page cannot hold is in no line, as in the
        // window.
        const FilterOutcome found = filterListFile(
            utf8ToCp1251(*text).value_or(std::string()), [&](std::string_view line, std::size_t) {
                // Each match is printed as it is found, so matches already printed stay on
                // standard output even when the scan later fails or stops.
                console.out << outputLine(line, console.outIsTerminal) << '\n';
            });
        // A read error is thrown on to the caller, after whatever lines matched before it were
        // printed.
        if (found.error)
            throw *found.error;
        if (found.tooMany) {
            // The flush puts the printed lines ahead of the message when both streams go to the
            // same place.
            console.out.flush();
            console.err << "limvar find: " << utf16ToUtf8(kTooManyFoundText) << '\n';
            return kExitNothing;
        }
        // Without the stop, only the count of matches decides the status: at least one gives
        // kExitDone, none gives kExitNothing.
        return found.matches > 0 ? kExitDone : kExitNothing;
    };
}

} // namespace limvar
