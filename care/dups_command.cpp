#include "care/dups_command.h"

#include "care/duplicates.h"
#include "care/report.h"
#include "links/codepage.h"
#include "links/list_file.h"
#include "links/list_file_write.h"
#include "platform/files/file_access.h"

#include <map>
#include <set>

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
    if (entryKind(listFilePath()) == EntryKind::Missing) {
        out << "0 groups\n";
        return 0;
    }
    const std::string data = readWholeFile(listFilePath());
    const std::vector<DuplicateGroup> groups = findDuplicates(data);

    std::map<long long, std::string> removals; // index: the bytes it must still hold
    long long counts[3] = {};
    for (const DuplicateGroup& group : groups) {
        ++counts[static_cast<int>(group.level)];
        out << levelText(group.level) << ": lines";
        for (std::size_t k = 0; k < group.lines.size(); ++k)
            out << (k == 0 ? " " : ", ") << group.lines[k] + 1;
        out << '\n';
        for (std::size_t k = 0; k < group.lines.size(); ++k) {
            const long long index = group.lines[k];
            const std::string_view line = group.texts[k];
            out << "  " << index + 1 << ' ' << shownText(line) << '\n';
            if (group.level != DuplicateLevel::Probably && index != group.lines.front())
                removals.emplace(index, line);
        }
    }
    out << groups.size() << (groups.size() == 1 ? " group: " : " groups: ") << counts[0]
        << " of the same line, " << counts[1] << " of the same address, " << counts[2]
        << " probably the same page\n";
    if (!options.apply) {
        if (!removals.empty())
            out << removals.size() << (removals.size() == 1 ? " line" : " lines")
                << " would go with --apply\n";
        return groups.empty() ? 0 : 1;
    }
    if (removals.empty()) {
        out << "nothing to remove\n";
        return groups.empty() ? 0 : 1;
    }
    if (options.beforeChange)
        options.beforeChange();
    const std::size_t removed = changeListLines([&](std::string_view line, long long index) {
        const auto it = removals.find(index);
        if (it == removals.end() || line != it->second)
            return LineChange{};
        return LineChange{LineChange::Kind::Remove, {}};
    });
    out << "removed " << removed << (removed == 1 ? " line" : " lines");
    if (removed < removals.size())
        out << "; " << removals.size() - removed << " had changed meanwhile and stay";
    out << '\n';
    return 1;
}

} // namespace limvar
