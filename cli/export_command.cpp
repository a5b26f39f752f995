// `limvar export [--html|--text] [-o FILE]`: the list for a browser or a
// phone.
#include "cli/list_lines.h"
#include "cli/subcommand.h"
#include "formats/netscape_writer.h"
#include "links/codepage.h"
#include "links/list_file.h"
#include "platform/files/file_access.h"

#include <memory>

namespace limvar {

namespace {

struct ExportArguments {
    bool text = false;
    bool html = false;
    std::string output;
};

} // namespace

SubcommandRun setUpExport(CLI::App& app) {
    app.description(
        "Writes the list as a bookmark file that Firefox and Chromium import (--html, the "
        "default: UTF-8, each line a bookmark, the address with \"*\" as a space, the "
        "description its title, no dates) or as UTF-8 text (--text: the lines as stored), to "
        "standard output or to FILE (replaced whole, never half written; a link there is "
        "replaced, not followed). Empty lines are left out. Importing the HTML gives the same "
        "lines back. Exit status 1 when the list holds no line.");
    auto args = std::make_shared<ExportArguments>();
    auto* html = app.add_flag("--html", args->html, "a Netscape bookmark file (the default)");
    app.add_flag("--text", args->text, "UTF-8 text, a line of the list a line")->excludes(html);
    app.add_option("-o,--output", args->output, "the file to write instead of standard output")
        ->transform(absoluteName());
    return [args](Console& console) {
        std::string content = args->text ? std::string() : netscapeHead();
        std::size_t exported = 0;
        forEachListLine([&](std::string_view line) {
            if (line.empty())
                return;
            ++exported;
            content += args->text ? cp1251ToUtf8(line) + "\n" : netscapeEntry(line);
        });
        if (exported == 0) {
            console.err << "limvar export: the list holds no line\n";
            return kExitNothing;
        }
        if (!args->text)
            content += netscapeTail();
        if (args->output.empty()) {
            console.out << content;
        } else {
            writeCopyAtomically(args->output, content, listFilePath());
            console.out << "Exported " << exported << " lines to " << args->output << '\n';
        }
        return kExitDone;
    };
}

} // namespace limvar
