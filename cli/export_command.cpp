// `limvar export [--html|--text] [-o FILE]`: the list for a browser or a
// phone.
#include "cli/subcommand.h"
#include "edits/each_list_line.h"
#include "formats/netscape_writer.h"
#include "links/list_file.h"
#include "links/list_own_files.h"
#include "platform/files/file_access.h"

#include <memory>
#include <optional>
#include <string>

namespace limvar {

namespace {

// The parser fills this in. --html and --text exclude each other, so at most one is set, and with
// neither set the export is a bookmark file.
struct ExportArguments {
    bool text = false;
    bool html = false;
    std::string output;
};

// What an export did with the lines other than write them as they are.
struct Tally {
    std::size_t exported = 0;
    std::size_t empty = 0;       // left out
    std::size_t tooLong = 0;     // left out: more than an import reads in one field
    std::size_t schemeGiven = 0; // for browsers, an address given its scheme
    std::size_t controls = 0;    // for browsers, control characters replaced
    std::size_t noAddress = 0;   // written, but browsers leave them out
    std::size_t lineBreaks = 0;  // in the text, a bare LF drawn as U+FFFD
};

// For example, count(1, "line", "lines") gives "1 line" and count(3, "line", "lines") gives "3
// lines".
std::string count(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// What the tally says beyond the number of lines, "; " before it; empty
// when the lines went out as they are.
std::string remarks(const Tally& t) {
    std::string text;
    // The helper appends what only when n is above zero, and puts between in front of it only when
    // to already holds something.
    auto add = [](std::string& to, const char* between, std::size_t n, const std::string& what) {
        if (n > 0)
            to += (to.empty() ? "" : between) + what;
    };
    add(text, "; ", t.empty, count(t.empty, "empty line", "empty lines") + " left out");
    add(text, "; ", t.tooLong,
        count(t.tooLong, "line", "lines") +
            " left out: more than an import reads (1 MiB in an address, title or line)");
    add(text, "; ", t.lineBreaks,
        count(t.lineBreaks, "line", "lines") +
            " with a line break inside, written as \xEF\xBF\xBD");
    // The browser-only changes are gathered apart, joined by commas, so that they print as one
    // "for browsers: ..." clause inside the "; "-joined text.
    std::string browsers;
    add(browsers, ", ", t.schemeGiven,
        count(t.schemeGiven, "address", "addresses") + " given a scheme (www., ftp., local paths)");
    add(browsers, ", ", t.controls,
        count(t.controls, "line's", "lines'") + " control characters as spaces or %XX");
    add(browsers, ", ", t.noAddress,
        count(t.noAddress, "line", "lines") + " without an address they take, left out by them");
    // Here !browsers.empty() is passed as n, so the clause is added once when any browser change
    // was counted.
    add(text, "; ", !browsers.empty(),
        "for browsers: " + browsers + "; an import of the file gives every line back as it is");
    // For example, a tally with two empty lines and nothing else gives "; 2 empty lines left out".
    return text.empty() ? text : "; " + text;
}

// The line as its bookmark, counted; empty when it is left out.
std::string bookmarkOf(std::string_view line, Tally& tally) {
    // browserBookmark gives the line as a browser would read it, with counts of what it changed.
    // netscapeEntry gives nothing when a field holds more than an import reads.
    const BrowserBookmark shown = browserBookmark(line);
    std::optional<std::string> entry = netscapeEntry(line, shown);
    if (!entry) {
        ++tally.tooLong;
        return {};
    }
    // Only a line that is written adds its browser changes to the tally, so a line left out as too
    // long adds none.
    ++tally.exported;
    tally.schemeGiven += shown.schemeGiven;
    tally.controls += shown.controls;
    tally.noAddress += shown.noAddress;
    return std::move(*entry);
}

} // namespace

SubcommandRun setUpExport(CLI::App& app) {
    app.description(
        "Writes the list as a bookmark file that Firefox and Chromium import (--html, the "
        "default: UTF-8, each line a bookmark, no dates) or as UTF-8 text (--text: a line of the "
        "list a line, as stored, but a line break inside a line written as \xEF\xBF\xBD, as the "
        "window shows it), to standard output or to FILE (replaced whole, never half written; a "
        "link there is replaced, not followed). FILE may not be the list, its backup or a dated "
        "copy (Murvik.txt, Murvik.bak, digits and .txt in the list's folder, in any letter case, "
        "by any path or link) nor a folder, device, FIFO or socket. In the bookmark file the "
        "address is in the form a browser opens (\"*\" as a space; www. and ftp. addresses with "
        "their scheme, C:\\dir\\file, \\\\server\\share and /dir/file as file: addresses, "
        "control characters as %XX) and the description is the title (control characters as "
        "spaces); a line without an address a browser takes is left out by browsers. Each "
        "bookmark carries the line itself in DATA-LIMVAR-LINE, which browsers pass over: an "
        "import of the file gives every line back byte for byte (each once), but those the "
        "export leaves out and counts: empty lines, and lines with more than 1 MiB in their "
        "address, title or line, more than an import reads. It says what it changed for "
        "browsers and what it left out. Exit status 1 when the list holds no line.");
    // The arguments are in a shared pointer for the same reason as in the other subcommands: the
    // parser fills them in after setup, and the run reads them later.
    auto args = std::make_shared<ExportArguments>();
    auto* html = app.add_flag("--html", args->html, "a Netscape bookmark file (the default)");
    app.add_flag("--text", args->text, "UTF-8 text, a line of the list a line")->excludes(html);
    app.add_option("-o,--output", args->output, "the file to write instead of standard output")
        ->transform(absoluteName());
    return [args](Console& console) {
        // Both refusals come before the list is read, so a refused FILE is never written.
        if (!args->output.empty()) {
            if (const std::optional<ListOwnFile> own = listOwnFileAt(args->output)) {
                console.err << "limvar export: " << args->output << " is " << listOwnFileWords(*own)
                            << ": nothing written\n";
                return kExitError;
            }
            if (!copyMayReplace(args->output)) {
                console.err << "limvar export: " << args->output
                            << " is a folder, device, FIFO or socket, no file: nothing written\n";
                return kExitError;
            }
        }
        // Only standard output on a terminal gets control bytes drawn as marks. A file, or a pipe,
        // gets every byte but LF as its character.
        const bool terminal = args->output.empty() && console.outIsTerminal;
        // The whole output is built in memory first. This lets a file be replaced in one write,
        // and it means nothing reaches standard output when no line is exported.
        std::string content = args->text ? std::string() : netscapeHead();
        Tally tally;
        forEachListLine([&](std::string_view line) {
            // An empty line is counted and written in neither form.
            if (line.empty()) {
                ++tally.empty;
            } else if (args->text) {
                ++tally.exported;
                // The bool adds 1 for each line that holds an LF, however many LFs that line
                // holds.
                tally.lineBreaks += line.find('\n') != std::string_view::npos;
                content += outputLine(line, terminal) + "\n";
            } else {
                content += bookmarkOf(line, tally);
            }
        });
        // The test is on exported, not on the number of lines read, so a list of only empty or
        // too-long lines also ends with kExitNothing, and its remarks say why.
        if (tally.exported == 0) {
            console.err << "limvar export: the list holds no line to export" << remarks(tally)
                        << '\n';
            return kExitNothing;
        }
        if (!args->text)
            content += netscapeTail();
        if (args->output.empty()) {
            // Said once the output is out: a failed write is told instead.
            console.out << content << std::flush;
            // Testing console.out after the flush keeps the remarks from following a write that
            // failed. They go to standard error, so standard output holds only the export.
            if (const std::string said = remarks(tally); console.out && !said.empty())
                console.err << "limvar export: " << count(tally.exported, "line", "lines") << said
                            << '\n';
        } else {
            writeCopyAtomically(args->output, content, listFilePath());
            // When the export goes to a file, the summary goes to standard output, which the
            // export itself does not use.
            console.out << "Exported " << count(tally.exported, "line", "lines") << " to "
                        << args->output << remarks(tally) << '\n';
        }
        return kExitDone;
    };
}

} // namespace limvar
