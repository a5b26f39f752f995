// `limvar import FILE... [--from BROWSER]`: the bookmarks of other programs
// as new lines at the end of the list, those it lacks, in their order.
#include "cli/change_notes.h"
#include "cli/subcommand.h"
#include "edits/imported_lines.h"
#include "edits/list_change.h"
#include "formats/bookmark_source.h"
#include "formats/source_file.h"
#include "formats/url_files_reader.h"

#include <memory>
#include <string>
#include <vector>

namespace limvar {

namespace {

// Both vectors are filled by the parser. The files are made absolute by absoluteName(), and the
// browser names are checked against knownBrowsers().
struct ImportArguments {
    std::vector<std::string> files;
    std::vector<std::string> browsers;
};

// For example, plural(1, "source", "sources") gives "1 source" and plural(2, "source", "sources")
// gives "2 sources".
std::string plural(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

} // namespace

SubcommandRun setUpImport(CLI::App& app) {
    app.description(
        "Adds the bookmarks of FILE... and of the browsers named by --from as new last lines of "
        "Murvik.txt, those the list lacks (the same address and description), in their order, "
        "after a dated copy of the list (as \"Сделать BAK\" makes it). A FILE is a browser's "
        "exported bookmark file (HTML: UTF-8, or the charset its <meta> names, KOI8-R, IBM 866, "
        "...), a Chromium browser's Bookmarks file (JSON), a folder of "
        "Internet Explorer's .url Favorites (a .url file larger than 64 KiB is no shortcut: "
        "skipped and counted), or text and Markdown with addresses in it. A line is "
        "the address (\"*\" for a space), then the title, the [folder] and the description. "
        "Characters Windows-1251 lacks: percent-encoded in the address (the host name as "
        "punycode), in the description replaced by their closest form or dropped; each counted. "
        "javascript: and place: bookmarks are skipped. Every source is read before the list is "
        "touched: a source that cannot be read changes nothing (exit status 2). Exit status 1 "
        "when there was nothing new.");
    // The arguments are kept in a shared pointer because the parser fills them in after setup
    // returns, and the run reads them later.
    auto args = std::make_shared<ImportArguments>();
    app.add_option("FILE", args->files, "bookmark files, .url folders, text files")
        ->transform(absoluteName());
    // IsMember makes the parser refuse a browser name that knownBrowsers() does not list, before
    // the run starts.
    app.add_option("--from", args->browsers,
                   "the bookmarks of each profile of this browser on this machine")
        ->check(CLI::IsMember(knownBrowsers()));
    return [args](Console& console) {
        // The FILE arguments come first, then each named browser's bookmark files in the order the
        // browsers were given. The bookmarks are added in this order.
        std::vector<std::string> sources = args->files;
        for (const std::string& browser : args->browsers)
            for (const std::string& file : browserBookmarkFiles(browser))
                sources.push_back(file);
        // A run with no FILE and only browsers that have no bookmark file also ends here with
        // kExitError, as a run with no sources does.
        if (sources.empty()) {
            console.err << "limvar import: name a FILE or --from BROWSER (see limvar import "
                           "--help)\n";
            return kExitError;
        }
        ImportedLines lines;
        ReadCounts counts;
        // Every source is read into lines before addMissingLines is called. A source that cannot
        // be read therefore stops the run before the list is copied or changed.
        for (const std::string& source : sources)
            readBookmarkSource(
                source, [&](const Bookmark& b) { lines.add(b); }, counts);
        // finish comes after the last add and before texts() and changed() are read.
        lines.finish();
        // addMissingLines is handed the texts and a hook that makes the dated copy and says so on
        // the console.
        const AddedLines result =
            addMissingLines(lines.texts(), [&console] { copyBeforeChangeSaying(console); });
        // changed holds the counts of characters encoded, replaced or dropped while the bookmarks
        // became list lines.
        const TextLine& changed = lines.changed();
        // The report reads, for example, "Imported 2 new lines from 1 source into <list> (5
        // already there)".
        console.out << "Imported " << plural(result.added, "new line", "new lines") << " from "
                    << plural(sources.size(), "source", "sources") << " into " << listFileName()
                    << " (" << result.already << " already there";
        // Each clause after "already there" is printed only when its count is above zero, each one
        // led by "; ".
        if (counts.skipped)
            console.out << "; " << counts.skipped << " skipped: javascript:, place: or none";
        if (counts.largeUrlFiles)
            console.out << "; " << plural(counts.largeUrlFiles, ".url file", ".url files")
                        << " larger than " << sizeText(kMaxUrlFileBytes) << " skipped";
        if (changed.encoded)
            console.out << "; "
                        << plural(changed.encoded, "address character", "address characters")
                        << " percent-encoded or punycoded";
        if (changed.replaced)
            console.out << "; " << changed.replaced
                        << " description characters replaced by their closest form";
        if (changed.dropped)
            console.out << "; " << changed.dropped << " description characters dropped";
        console.out << ")\n";
        // The status depends only on whether any line was added; skipped bookmarks and changed
        // characters do not make it a failure.
        return result.added > 0 ? kExitDone : kExitNothing;
    };
}

} // namespace limvar
