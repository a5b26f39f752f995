#include "care/duplicates.h"

#include "care/web_address.h"
#include "links/line_scanner.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <unordered_map>

namespace limvar {
namespace {

bool tracking(std::string_view parameter) {
    const std::string_view name = parameter.substr(0, parameter.find('='));
    return startsWithNoCase(name, "utm_") || name == "fbclid" || name == "gclid";
}

// The address written the same way, into out (reused, so that a million
// lines cost no allocation each).
void normaliseInto(std::string_view address, std::string& out) {
    out.clear();
    std::string_view rest;
    if (startsWithNoCase(address, "http://"))
        rest = address.substr(7);
    else if (startsWithNoCase(address, "https://"))
        rest = address.substr(8);
    else if (startsWithNoCase(address, "www."))
        rest = address;
    else {
        out.assign(address); // not a web address: only the same address is the same
        return;
    }
    out += "web:";
    const std::size_t hostEnd = std::min(rest.find_first_of("/?#"), rest.size());
    std::string_view host = rest.substr(0, hostEnd);
    std::string_view tail = rest.substr(hostEnd);
    if (startsWithNoCase(host, "www."))
        host.remove_prefix(4);
    if (host.ends_with(":80"))
        host.remove_suffix(3);
    else if (host.ends_with(":443"))
        host.remove_suffix(4);
    for (char c : host)
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The fragment: an empty one is none.
    std::string_view fragment;
    if (const std::size_t hash = tail.find('#'); hash != std::string_view::npos) {
        fragment = tail.substr(hash);
        tail = tail.substr(0, hash);
        if (fragment == "#")
            fragment = {};
    }
    std::string_view path = tail.substr(0, tail.find('?'));
    const std::string_view query =
        path.size() < tail.size() ? tail.substr(path.size() + 1) : std::string_view();
    if (path.ends_with('/'))
        path.remove_suffix(1);
    out += path;
    bool first = true;
    std::size_t from = 0;
    while (from <= query.size() && !query.empty()) {
        const std::size_t amp = std::min(query.find('&', from), query.size());
        const std::string_view parameter = query.substr(from, amp - from);
        if (!parameter.empty() && !tracking(parameter)) {
            out += first ? '?' : '&';
            out += parameter;
            first = false;
        }
        from = amp + 1;
    }
    out += fragment;
}

struct Entry {
    std::uint64_t key; // the hash of the normalised address
    std::uint32_t index;
};

struct Line {
    std::size_t begin;
    std::uint32_t size;
    std::uint32_t addressSize;
    long long fileLine;
};

} // namespace

std::string normalisedAddress(std::string_view address) {
    std::string out;
    normaliseInto(address, out);
    return out;
}

std::vector<DuplicateGroup> findDuplicates(std::string_view data) {
    std::vector<Line> lines;
    std::vector<Entry> entries;
    lines.reserve(data.size() / 48);
    entries.reserve(data.size() / 48);
    std::string buffer;
    const std::hash<std::string_view> hash;
    long long fileLine = 0;
    forEachLine(data, [&](const LineSpan& span) {
        const std::string_view address = lineAddress(span.text);
        if (!address.empty()) {
            normaliseInto(address, buffer);
            entries.push_back({hash(buffer), static_cast<std::uint32_t>(lines.size())});
            lines.push_back({span.begin, static_cast<std::uint32_t>(span.text.size()),
                             static_cast<std::uint32_t>(address.size()), fileLine});
        }
        ++fileLine;
        return true;
    });
    auto text = [&](std::uint32_t i) { return data.substr(lines[i].begin, lines[i].size); };
    auto address = [&](std::uint32_t i) {
        return data.substr(lines[i].begin, lines[i].addressSize);
    };
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.key != b.key ? a.key < b.key : a.index < b.index;
    });

    std::vector<DuplicateGroup> groups;
    auto group = [&](DuplicateLevel level, const std::vector<std::uint32_t>& members) {
        DuplicateGroup g{level, {}, {}};
        for (std::uint32_t i : members) {
            g.lines.push_back(lines[i].fileLine);
            g.texts.push_back(text(i));
        }
        groups.push_back(std::move(g));
    };
    // Splits members (in file order) into the parts of equal keys, each in
    // file order, the parts by their first member: sorted, so that a run of
    // any size costs its sort.
    auto split = [](const std::vector<std::uint32_t>& members, const auto& keyOf) {
        std::vector<std::uint32_t> order = members;
        std::stable_sort(order.begin(), order.end(),
                         [&](std::uint32_t a, std::uint32_t b) { return keyOf(a) < keyOf(b); });
        std::vector<std::vector<std::uint32_t>> parts;
        for (std::size_t k = 0; k < order.size(); ++k) {
            if (k == 0 || keyOf(order[k]) != keyOf(order[k - 1]))
                parts.emplace_back();
            parts.back().push_back(order[k]);
        }
        std::sort(parts.begin(), parts.end(),
                  [](const auto& a, const auto& b) { return a.front() < b.front(); });
        return parts;
    };
    std::unordered_map<std::uint32_t, std::string> normalised; // of one run's members
    for (std::size_t from = 0; from < entries.size();) {
        std::size_t to = from + 1;
        while (to < entries.size() && entries[to].key == entries[from].key)
            ++to;
        if (to - from < 2) {
            from = to;
            continue;
        }
        std::vector<std::uint32_t> run;
        for (std::size_t k = from; k < to; ++k)
            run.push_back(entries[k].index);
        from = to;
        // A hash shared by chance is no group.
        normalised.clear();
        for (std::uint32_t i : run)
            normalised[i] = normalisedAddress(address(i));
        const auto alike =
            split(run, [&](std::uint32_t i) -> const std::string& { return normalised[i]; });
        for (const auto& page : alike) {
            if (page.size() < 2)
                continue;
            const auto byAddress = split(page, address);
            for (const auto& same : byAddress) {
                if (same.size() < 2)
                    continue;
                const bool oneLine = std::all_of(same.begin(), same.end(), [&](std::uint32_t i) {
                    return text(i) == text(same.front());
                });
                group(oneLine ? DuplicateLevel::SameLine : DuplicateLevel::SameAddress, same);
            }
            if (byAddress.size() > 1)
                group(DuplicateLevel::Probably, page);
        }
    }
    std::sort(groups.begin(), groups.end(), [](const DuplicateGroup& a, const DuplicateGroup& b) {
        return a.lines.front() != b.lines.front() ? a.lines.front() < b.lines.front()
                                                  : a.level < b.level;
    });
    return groups;
}

} // namespace limvar
