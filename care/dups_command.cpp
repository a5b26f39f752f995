/*
 * Runs the dups command on the list file: finds its groups of duplicate lines, prints each group
 * with its level, its 1-based line numbers and its lines, then a count per level. Without apply it
 * only tells how many lines would go. With apply, the later lines of each same-line or
 * same-address group are sorted by index and removed through changeListLines, but only where a
 * line still holds the bytes it was read with. Returns 0 when no group was found, else 1.
 */
#include "care/dups_command.h"

#include "care/duplicates.h"
#include "care/report.h"
#include "links/codepage.h"
#include "links/list_file.h"
#include "links/list_file_write.h"
#include "platform/files/file_access.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace limvar {
namespace {

const char* levelText(DuplicateLevel level) {
    switch (level) {
    case DuplicateLevel::SameLine:
        return "same line";
    case DuplicateLevel::SameAddress:
        return "same address";
    case DuplicateLevel::Probably:
        return "probably the same page";
    }
    return "";
}

} // namespace

int runDups(const DupsOptions& options, std::ostream& out) {
    // With no list file there is nothing to search: "0 groups" is printed and the run ends with 0,
    // without reading anything.
    if (entryKind(listFilePath()) == EntryKind::Missing) {
        out << "0 groups\n";
        return 0;
    }
    const FileDuplicates file = findFileDuplicates(listFilePath());
    const DuplicateGroups& found = file.found;

    // The lines --apply removes (index: the bytes it must still hold): a
    // line is in at most one group of the same line or address.
    std::vector<std::pair<long long, std::string_view>> removals;
    // Indexed by the level cast to int; the summary reads them in the order SameLine, SameAddress,
    // Probably.
    long long counts[3] = {};
    {
        // The block ends the report buffer's life before the summary is written to out.
        ReportBuffer report(out);
        for (const DuplicateGroups::Group& group : found.groups) {
            ++counts[static_cast<int>(group.level)];
            report.text(levelText(group.level));
            report.text(": lines");
            for (std::size_t k = group.from; k < group.to; ++k) {
                report.text(k == group.from ? " " : ", ");
                report.number(found.lines[k] + 1);
            }
            report.text("\n");
            for (std::size_t k = group.from; k < group.to; ++k) {
                const long long index = found.lines[k];
                const std::string_view line = found.texts[k];
                report.listLine(index + 1, line);
                // The group's first line is kept. Each later line of a same-line or same-address
                // group is queued with the exact text it had, so it can be checked again before
                // removal. Groups judged only probably the same page are shown and never touched.
                if (group.level != DuplicateLevel::Probably && k != group.from)
                    removals.emplace_back(index, line);
            }
            report.handWhenFull();
        }
    }
    const std::size_t groups = found.groups.size();
    out << groups << (groups == 1 ? " group: " : " groups: ") << counts[0] << " of the same line, "
        << counts[1] << " of the same address, " << counts[2] << " probably the same page\n";
    if (!options.apply) {
        if (!removals.empty())
            out << removals.size() << (removals.size() == 1 ? " line" : " lines")
                << " would go with --apply\n";
        // Finding any group gives 1 even though nothing was changed.
        return groups == 0 ? 0 : 1;
    }
    if (removals.empty()) {
        out << "nothing to remove\n";
        return groups == 0 ? 0 : 1;
    }
    // Pairs compare by index first, so the sort lets lower_bound find a line's entry by index in
    // the callback below.
    std::sort(removals.begin(), removals.end());
    if (options.beforeChange)
        options.beforeChange();
    // For each line of the list, the callback finds its index in removals. Only a line whose entry
    // exists and whose text still equals the stored bytes gets Remove; any other line gets an
    // empty LineChange.
    const std::size_t removed = changeListLines([&](std::string_view line, long long index) {
        const auto it = std::lower_bound(removals.begin(), removals.end(), index,
                                         [](const std::pair<long long, std::string_view>& r,
                                            long long i) { return r.first < i; });
        if (it == removals.end() || it->first != index || line != it->second)
            return LineChange{};
        return LineChange{LineChange::Kind::Remove, {}};
    });
    out << "removed " << removed << (removed == 1 ? " line" : " lines");
    // A planned line that no longer matched its stored bytes was left in place and is counted
    // here.
    if (removed < removals.size())
        out << "; " << removals.size() - removed << " had changed meanwhile and stay";
    out << '\n';
    return 1;
}

} // namespace limvar
