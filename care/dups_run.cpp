#include "care/dups_run.h"

#include "care/duplicates.h"
#include "care/report.h"
#include "links/codepage.h"
#include "links/list_file.h"
#include "links/list_file_write.h"
#include "platform/files/file_access.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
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

// A line's description: what follows its first space.
std::string_view descriptionOf(std::string_view line) {
    const std::size_t space = line.find(' ');
    return space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
}

// Without spaces and tabs at its ends.
std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The first line of a group with the descriptions of the later lines that
// need a person added, " | " between, each once.
std::string joinedLine(std::string_view first, const std::vector<std::string_view>& later) {
    std::string line(first);
    bool described = !trimmed(descriptionOf(first)).empty();
    for (const std::string_view other : later) {
        const std::string_view words = trimmed(descriptionOf(other));
        if (descriptionOf(line).find(words) != std::string_view::npos)
            continue;
        line += described ? " | " : line.ends_with(' ') ? "" : " ";
        line += words;
        described = true;
    }
    return line;
}

// What --apply does with a line of a group of the same line or address.
struct Planned {
    enum class Act { Keep, Remove, Join, Replace };
    long long index;
    std::string_view bytes; // what the line must still hold
    Act act = Act::Keep;
    // For Remove and Join: the line that holds its words (the group's first,
    // or an earlier line the same), which must still hold its bytes.
    long long anchor = -1;
    std::string replacement; // for Replace: the first line, joined
};

// The lines of one group: what becomes of each, in plan, and which later
// lines need a person.
std::vector<std::size_t> planGroup(const DuplicateGroups& found,
                                   const DuplicateGroups::Group& group, bool join,
                                   std::vector<Planned>& plan) {
    const long long first = found.lines[group.from];
    const std::string_view kept = found.texts[group.from];
    const std::string_view keptWords = descriptionOf(kept);
    const std::size_t firstAt = plan.size();
    plan.push_back({first, kept, Planned::Act::Keep, -1, {}});
    // The earlier lines of the group by their bytes: looked up in a map
    // where the group is large, else one by one (most groups are two lines).
    const bool large = group.to - group.from > 16;
    std::unordered_map<std::string_view, long long> seen;
    if (large)
        seen.emplace(kept, first);
    auto sameEarlier = [&](std::size_t k) -> std::optional<long long> {
        if (large) {
            const auto [at, added] = seen.try_emplace(found.texts[k], found.lines[k]);
            return added ? std::nullopt : std::optional<long long>(at->second);
        }
        for (std::size_t j = group.from; j < k; ++j)
            if (found.texts[j] == found.texts[k])
                return found.lines[j];
        return std::nullopt;
    };
    std::vector<std::size_t> person; // places in found
    std::vector<std::string_view> personLines;
    for (std::size_t k = group.from + 1; k < group.to; ++k) {
        const std::string_view line = found.texts[k];
        const long long index = found.lines[k];
        if (const std::optional<long long> same = sameEarlier(k)) {
            plan.push_back({index, line, Planned::Act::Remove, *same, {}});
            continue;
        }
        const std::string_view words = trimmed(descriptionOf(line));
        if (words.empty() || keptWords.find(words) != std::string_view::npos) {
            plan.push_back({index, line, Planned::Act::Remove, first, {}});
        } else {
            person.push_back(k);
            personLines.push_back(line);
            plan.push_back(
                {index, line, join ? Planned::Act::Join : Planned::Act::Keep, first, {}});
        }
    }
    if (join && !person.empty()) {
        plan[firstAt].act = Planned::Act::Replace;
        plan[firstAt].replacement = joinedLine(kept, personLines);
    }
    return person;
}

const char* lines(std::size_t n) {
    return n == 1 ? " line" : " lines";
}

} // namespace

int runDups(const DupsOptions& options, std::ostream& out) {
    if (entryKind(listFilePath()) == EntryKind::Missing) {
        out << "0 groups\n";
        return kExitDone;
    }
    const FileDuplicates file = findFileDuplicates(listFilePath());
    const DuplicateGroups& found = file.found;

    // What --apply does with the lines of the groups of the same line or
    // address (a line is in at most one of those); a report keeps no plan.
    std::vector<Planned> plan, unkept;
    std::size_t removable = 0, needPerson = 0;
    long long counts[3] = {};
    {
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
            for (std::size_t k = group.from; k < group.to; ++k)
                report.listLine(found.lines[k] + 1, found.texts[k]);
            if (group.level != DuplicateLevel::Probably) {
                unkept.clear();
                const std::vector<std::size_t> person = planGroup(
                    found, group, options.apply && options.join, options.apply ? plan : unkept);
                removable += group.to - group.from - 1 - person.size();
                needPerson += person.size();
                if (!person.empty()) {
                    report.text(person.size() == 1 ? "  needs a person: line"
                                                   : "  needs a person: lines");
                    for (std::size_t k = 0; k < person.size(); ++k) {
                        report.text(k == 0 ? " " : ", ");
                        report.number(found.lines[person[k]] + 1);
                    }
                    report.text(person.size() == 1 ? " says" : " say");
                    report.text(" what line ");
                    report.number(found.lines[group.from] + 1);
                    report.text(" does not\n");
                }
            }
            report.handWhenFull();
        }
    }
    const std::size_t groups = found.groups.size();
    out << groups << (groups == 1 ? " group: " : " groups: ") << counts[0] << " of the same line, "
        << counts[1] << " of the same address, " << counts[2] << " probably the same page\n";
    const bool joining = options.apply && options.join;
    auto sayPerson = [&] {
        const bool one = needPerson == 1;
        if (needPerson > 0 && !joining)
            out << needPerson << lines(needPerson) << (one ? " says" : " say")
                << " what the first line of " << (one ? "its group" : "their group")
                << " does not: --apply leaves " << (one ? "it" : "them") << ", --apply --join adds "
                << (one ? "its" : "their") << " words to that line\n";
    };
    if (!options.apply) {
        if (removable > 0)
            out << removable << lines(removable)
                << " would go with --apply: each adds nothing to a line that stays\n";
        sayPerson();
        return groups == 0 ? kExitDone : kExitNothing;
    }
    if (removable == 0 && !(joining && needPerson > 0)) {
        out << "nothing to remove\n";
        sayPerson();
        return groups == 0 ? kExitDone : kExitNothing;
    }
    std::sort(plan.begin(), plan.end(),
              [](const Planned& a, const Planned& b) { return a.index < b.index; });
    if (options.beforeChange)
        options.beforeChange();
    // Whether each planned line held its bytes when this pass met it.
    std::vector<bool> intact(plan.size());
    std::size_t removed = 0, joined = 0, replaced = 0;
    auto at = [&](long long index) {
        const auto it = std::lower_bound(plan.begin(), plan.end(), index,
                                         [](const Planned& p, long long i) { return p.index < i; });
        return it != plan.end() && it->index == index ? it - plan.begin() : -1;
    };
    changeListLines([&](std::string_view line, long long index) {
        if (index == 0) { // asked again from the start: the list changed meanwhile
            std::fill(intact.begin(), intact.end(), false);
            removed = joined = replaced = 0;
        }
        const auto k = at(index);
        if (k < 0)
            return LineChange{};
        Planned& p = plan[static_cast<std::size_t>(k)];
        intact[static_cast<std::size_t>(k)] = line == p.bytes;
        if (!intact[static_cast<std::size_t>(k)])
            return LineChange{};
        switch (p.act) {
        case Planned::Act::Keep:
            return LineChange{};
        case Planned::Act::Replace:
            ++replaced;
            return LineChange{LineChange::Kind::Replace, p.replacement};
        case Planned::Act::Remove:
        case Planned::Act::Join: {
            const auto anchor = at(p.anchor);
            if (anchor < 0 || !intact[static_cast<std::size_t>(anchor)])
                return LineChange{};
            ++(p.act == Planned::Act::Join ? joined : removed);
            return LineChange{LineChange::Kind::Remove, {}};
        }
        }
        return LineChange{};
    });
    const std::size_t planned = removable + (joining ? needPerson : 0);
    const std::size_t gone = removed + joined;
    out << "removed " << gone << lines(gone);
    if (joined > 0)
        out << ", the words of " << joined << " of them joined into " << replaced
            << (replaced == 1 ? " line" : " lines");
    if (gone < planned)
        out << "; " << planned - gone
            << " stay: they, or the line that holds their words, changed meanwhile";
    out << '\n';
    sayPerson();
    return kExitNothing;
}

} // namespace limvar
