// The groups of the lines that share a key (care/duplicate_keys.h): every
// group is made of exact comparisons of their bytes, so that a hash shared
// by chance is no group.
#include "care/duplicates.h"
#include "care/duplicate_keys.h"

#include "links/line_scanner.h"
#include "links/normalised_address.h"
#include "links/web_address.h"

#include <algorithm>
#include <cstring>

namespace limvar {
namespace duplicate_search {
namespace {

// The lines that follow a line end, which a copy of the line's span holds.
std::string_view withoutLineEnd(std::string_view span) {
    if (span.ends_with("\r\n"))
        span.remove_suffix(2);
    else if (span.ends_with('\r'))
        span.remove_suffix(1);
    return span;
}

// A part of a list: from, to.
struct Run {
    std::size_t from;
    std::size_t to;
};

// Cuts members (in file order) into the parts of equal keys, each in file
// order, the parts by their first member: order holds the members by part,
// parts the bounds of each part in order. Sorted, so that a run of any size
// costs its sort.
template <class KeyOf>
void cutByKey(const std::uint32_t* members, std::size_t count, const KeyOf& keyOf,
              std::vector<std::uint32_t>& order, std::vector<Run>& parts) {
    order.assign(members, members + count);
    parts.clear();
    if (count == 2) { // most runs: no sort
        if (keyOf(order[0]) == keyOf(order[1])) {
            parts.push_back({0, 2});
        } else {
            parts.push_back({0, 1});
            parts.push_back({1, 2});
        }
        return;
    }
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        const auto& ka = keyOf(a);
        const auto& kb = keyOf(b);
        return ka != kb ? ka < kb : a < b;
    });
    for (std::size_t k = 0; k < order.size(); ++k)
        if (k == 0 || keyOf(order[k]) != keyOf(order[k - 1]))
            parts.push_back({k, k + 1});
        else
            parts.back().to = k + 1;
    std::sort(parts.begin(), parts.end(),
              [&](const Run& a, const Run& b) { return order[a.from] < order[b.from]; });
}

// The groups of the runs, of lines (the runs' lines in line order, which
// ranks finds), in the order of their first lines.
DuplicateGroups groupsOf(const Runs& r, const std::vector<Kept>& lines, const Ranks& ranks) {
    // Everything below counts lines by their place in lines.
    auto text = [&](std::uint32_t i) { return std::string_view(lines[i].bytes, lines[i].size); };
    auto address = [&](std::uint32_t i) { return lineAddress(text(i)); };
    DuplicateGroups found;
    found.lines.reserve(r.members.size());
    found.texts.reserve(r.members.size());
    // The groups come by their runs' first lines; those that begin later
    // than their run (a run that holds addresses a hash joined by chance)
    // wait aside, and are merged in at the end.
    std::vector<DuplicateGroups::Group> later;
    std::uint32_t runFirst = 0; // in lines
    auto group = [&](DuplicateLevel level, const std::uint32_t* members, std::size_t count) {
        (members[0] == runFirst ? found.groups : later)
            .push_back({level, found.lines.size(), found.lines.size() + count});
        for (std::size_t k = 0; k < count; ++k) {
            found.lines.push_back(lines[members[k]].line);
            found.texts.push_back(text(members[k]));
        }
    };
    // Reused from run to run: a million lines cost no allocation each.
    std::string one, other;              // two addresses written alike
    std::vector<std::uint32_t> run;      // the lines of one run
    std::vector<std::uint32_t> places;   // 0, 1, ...: the lines' places in the run
    std::vector<std::string> normalised; // their addresses written alike, by place
    std::vector<std::uint32_t> alike, members, same;
    std::vector<Run> alikeParts, sameParts;
    for (std::size_t from = 0; from < r.members.size();) {
        run.clear();
        std::size_t to = from;
        for (; to < r.members.size() && r.members[to].first == r.members[from].first; ++to)
            run.push_back(ranks.of(r.members[to].line));
        from = to;
        runFirst = run.front();
        if (run.size() == 2) { // most runs, told apart without sorting
            const std::string_view a = address(run[0]);
            const std::string_view b = address(run[1]);
            if (a == b) {
                group(text(run[0]) == text(run[1]) ? DuplicateLevel::SameLine
                                                   : DuplicateLevel::SameAddress,
                      run.data(), 2);
            } else {
                normaliseInto(a, one);
                normaliseInto(b, other);
                if (one == other)
                    group(DuplicateLevel::Probably, run.data(), 2);
            }
            continue;
        }
        places.clear();
        for (std::size_t k = 0; k < run.size(); ++k)
            places.push_back(static_cast<std::uint32_t>(k));
        if (normalised.size() < run.size())
            normalised.resize(run.size());
        for (std::size_t k = 0; k < run.size(); ++k)
            normaliseInto(address(run[k]), normalised[k]);
        cutByKey(
            places.data(), places.size(),
            [&](std::uint32_t k) -> const std::string& { return normalised[k]; }, alike,
            alikeParts);
        for (const Run& page : alikeParts) {
            if (page.to - page.from < 2)
                continue;
            members.clear();
            for (std::size_t k = page.from; k < page.to; ++k)
                members.push_back(run[alike[k]]);
            cutByKey(members.data(), members.size(), address, same, sameParts);
            for (const Run& part : sameParts) {
                if (part.to - part.from < 2)
                    continue;
                const std::string_view first = text(same[part.from]);
                bool oneLine = true;
                for (std::size_t k = part.from + 1; k < part.to && oneLine; ++k)
                    oneLine = text(same[k]) == first;
                group(oneLine ? DuplicateLevel::SameLine : DuplicateLevel::SameAddress,
                      same.data() + part.from, part.to - part.from);
            }
            if (sameParts.size() > 1)
                group(DuplicateLevel::Probably, members.data(), members.size());
        }
    }
    if (!later.empty()) {
        const auto before = [&](const DuplicateGroups::Group& a, const DuplicateGroups::Group& b) {
            const long long la = found.lines[a.from];
            const long long lb = found.lines[b.from];
            return la != lb ? la < lb : a.level < b.level;
        };
        std::sort(later.begin(), later.end(), before);
        std::vector<DuplicateGroups::Group> all(found.groups.size() + later.size());
        std::merge(found.groups.begin(), found.groups.end(), later.begin(), later.end(),
                   all.begin(), before);
        found.groups.swap(all);
    }
    return found;
}

} // namespace

std::optional<DuplicateGroups> findIn(std::vector<FirstPass>& parts,
                                      const std::function<bool(std::vector<Kept>&)>& fetch) {
    std::uint32_t count = 0; // lines
    for (const FirstPass& part : parts)
        count += static_cast<std::uint32_t>(part.spans.size());
    const Runs r = sharedKeys(parts, count);
    const Ranks ranks(r.inRun);
    std::vector<Kept> lines = runLines(parts, r, ranks);
    parts.clear(); // done with: their memory goes
    if (!fetch(lines))
        return std::nullopt;
    for (Kept& k : lines)
        k.size = static_cast<std::uint32_t>(withoutLineEnd({k.bytes, k.size}).size());
    return groupsOf(r, lines, ranks);
}
} // namespace duplicate_search

using namespace duplicate_search;

const char* LineStore::keep(std::string_view bytes) {
    if (room_ - used_ < bytes.size()) {
        room_ = std::max(bytes.size(), kBlock);
        blocks_.push_back(std::make_unique_for_overwrite<char[]>(room_));
        used_ = 0;
    }
    char* at = blocks_.back().get() + used_;
    if (!bytes.empty())
        std::memcpy(at, bytes.data(), bytes.size());
    used_ += bytes.size();
    return at;
}

std::vector<DuplicateGroup> findDuplicates(std::string_view data) {
    std::vector<FirstPass> parts;
    FirstPass& all = parts.emplace_back(data.size(), 0);
    forEachLine(data, [&](const LineSpan& span) {
        all.add(span.text, span.begin);
        return true;
    });
    const DuplicateGroups found = *findIn(parts, [&](std::vector<Kept>& lines) {
        for (Kept& k : lines)
            k.bytes = data.data() + k.begin;
        return true;
    });
    std::vector<DuplicateGroup> groups;
    for (const DuplicateGroups::Group& g : found.groups)
        groups.push_back({g.level,
                          {found.lines.begin() + static_cast<std::ptrdiff_t>(g.from),
                           found.lines.begin() + static_cast<std::ptrdiff_t>(g.to)},
                          {found.texts.begin() + static_cast<std::ptrdiff_t>(g.from),
                           found.texts.begin() + static_cast<std::ptrdiff_t>(g.to)}});
    return groups;
}

} // namespace limvar
