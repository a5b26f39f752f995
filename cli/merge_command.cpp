// `limvar merge FILE...`: the lines of other lists (a copy from another
// machine, a sync conflict copy, a backup) that this list lacks.
#include "cli/change_notes.h"
#include "cli/subcommand.h"
#include "edits/list_change.h"
#include "edits/other_list.h"
#include "formats/source_file.h"

#include <memory>
#include <string>
#include <vector>

namespace limvar {

// The description says every file is read before the list is touched. The run does this by reading
// all files in its first loop, before addMissingLines is called.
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
    // The file names live in a shared pointer because the parser fills them in after setup, and
    // the run reads them later.
    auto files = std::make_shared<std::vector<std::string>>();
    // required makes the parser refuse a run with no FILE, and absoluteName() is applied to each
    // name the parser takes.
    app.add_option("FILE", *files, "the other lists")->required()->transform(absoluteName());
    return [files](Console& console) {
        std::vector<std::string> lists;
        // Each file is read, up to kMaxSourceBytes, and passed through linesOfOtherList. A refusal
        // there throws before anything is copied or changed.
        for (const std::string& file : *files)
            lists.push_back(linesOfOtherList(file, readSourceFile(file, kMaxSourceBytes)));
        // addMissingLines is handed the other lists' lines and a hook that makes the dated copy
        // and says so on the console.
        const AddedLines result =
            addMissingLines(lists, [&console] { copyBeforeChangeSaying(console); });
        // The report reads, for example, "Merged 3 new lines into <list> (10 already there)".
        console.out << "Merged " << result.added << " new lines into " << listFileName() << " ("
                    << result.already << " already there)\n";
        // The status depends only on whether any line was added: at least one gives kExitDone,
        // none gives kExitNothing.
        return result.added > 0 ? kExitDone : kExitNothing;
    };
}

} // namespace limvar
