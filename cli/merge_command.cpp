// `limvar merge FILE...`: the lines of other lists (a copy from another
// machine, a sync conflict copy, a backup) that this list lacks.
#include "cli/list_change.h"
#include "cli/subcommand.h"
#include "formats/bookmark.h"
#include "formats/source_file.h"
#include "links/line_scanner.h"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace limvar {

namespace {

// Another list's bytes as lines by the list's rules, which the change reads
// them by (a line ends at a CR, an LF right after it belongs to the line
// end, a bare LF is a byte of the line, a Ctrl-Z ends what is readable). A
// copy whose readable part holds no CR at all went through git or a Unix
// editor: there each LF ends a line, and becomes the CR that ends it. A copy
// with a CR, mixed or not, is read as the list is, so that a copy of the
// list gives back its lines as they are. A NUL byte anywhere is no list's
// (a program, an image): refused.
std::string linesOfList(const std::string& path, std::string data) {
    const std::string_view readable = readablePart(data);
    const bool lfEnds = readable.find(kLineEnd) == std::string_view::npos;
    if (const std::size_t nul = data.find('\0'); nul != std::string::npos) {
        const auto line =
            1 + std::count(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(nul),
                           lfEnds ? kLineEndLf : kLineEnd);
        throw FormatError(path + ": line " + std::to_string(line) +
                          ": a NUL byte: this is no list; nothing was merged");
    }
    if (lfEnds)
        std::replace(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(readable.size()),
                     kLineEndLf, kLineEnd);
    return data;
}

} // namespace

SubcommandRun setUpMerge(CLI::App& app) {
    app.description(
        "Adds the lines of the lists FILE... (Windows-1251, as Murvik.txt: another machine's "
        "copy, Murvik.sync-conflict-....txt, a backup) that Murvik.txt lacks, in their order, "
        "after a dated copy of the list; no line of the list moves or goes. A FILE that holds a "
        "CR is read as Murvik.txt is (a line ends at CR or CR LF, an LF alone is part of its "
        "line); one that holds no CR (a copy that went through git or a Unix editor) ends a "
        "line at each LF. Empty lines are not added. A FILE with a NUL byte is no list: "
        "refused. Every file is read before the list is touched: a FILE refused changes "
        "nothing (exit status 2). Exit status 1 when the list held every line already.");
    auto files = std::make_shared<std::vector<std::string>>();
    app.add_option("FILE", *files, "the other lists")->required()->transform(absoluteName());
    return [files](Console& console) {
        std::vector<std::string> lists;
        for (const std::string& file : *files)
            lists.push_back(linesOfList(file, readSourceFile(file, kMaxSourceBytes)));
        const AddedLines result = addMissingLines(lists, console);
        console.out << "Merged " << result.added << " new lines into " << listFileName() << " ("
                    << result.already << " already there)\n";
        return result.added > 0 ? kExitDone : kExitNothing;
    };
}

} // namespace limvar
