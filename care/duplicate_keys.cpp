// The first read's keys of the lines and their sort: for each line with an
// address, 32 bits of a hash of the address written alike and the line's
// place among those lines (8 bytes), and where it begins in the file and its
// size (12 more). The hashes are sorted, first by their top 8 bits, then
// each of those parts, which the cache holds, on its own; the lines that
// share a hash are the groups' lines.
#include "care/duplicate_keys.h"

#include "links/normalised_address.h"
#include "links/web_address.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

namespace limvar::duplicate_search {
namespace {

// A 64-bit hash of the bytes, eight at a time.
std::uint64_t hashOf(std::string_view bytes) {
    constexpr std::uint64_t kOdd = 0x9E3779B97F4A7C15u;
    std::uint64_t h = bytes.size() * kOdd;
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes.data() + i, 8);
        h = (h ^ word) * kOdd;
        h ^= h >> 29;
    }
    if (i < bytes.size()) {
        std::uint64_t last = 0;
        std::memcpy(&last, bytes.data() + i, bytes.size() - i);
        h = (h ^ last) * kOdd;
    }
    // The finish of splitmix64: every bit of the input reaches the top bits,
    // which place the entries.
    h ^= h >> 31;
    h *= 0xBF58476D1CE4E5B9u;
    h ^= h >> 27;
    h *= 0x94D049BB133111EBu;
    return h ^ (h >> 31);
}

bool byKey(const Entry& a, const Entry& b) {
    return a.key != b.key ? a.key < b.key : a.line < b.line;
}

// The entries in order of their top 8 bits, each place in the order it
// finds (one pass, which writes each place as a stream); where each place
// begins, and where the last ends.
struct Placed {
    std::unique_ptr<Entry[]> entries;
    std::vector<std::size_t> start;
};

Placed placeByTopBits(const std::vector<FirstPass>& parts) {
    std::size_t count = 0;
    for (const FirstPass& part : parts)
        count += part.entries.size();
    Placed placed{std::make_unique_for_overwrite<Entry[]>(count),
                  std::vector<std::size_t>((std::size_t{1} << kPlaceBits) + 1)};
    for (std::size_t b = 0; b + 1 < placed.start.size(); ++b) {
        placed.start[b + 1] = placed.start[b];
        for (const FirstPass& part : parts)
            placed.start[b + 1] += part.inPlace[b];
    }
    std::vector<std::size_t> next(placed.start.begin(), placed.start.end() - 1);
    for (const FirstPass& part : parts)
        for (const Entry& e : part.entries)
            placed.entries[next[placeOf(e)]++] = {e.key, part.first + e.line};
    return placed;
}

// Sorts n entries from first, which share their top 8 bits, by key, equal
// keys in line order: by the next 16 bits, 8 bits a pass, each pass keeping
// the order it finds; the few that share those bits too are then sorted
// among themselves. spare: room, reused.
void sortPlace(Entry* first, std::size_t n, std::vector<Entry>& spare) {
    constexpr int kDigit = 8;
    constexpr int kTop = 32 - kPlaceBits - 2 * kDigit;
    if (n > 64) {
        spare.resize(n);
        Entry* from = first;
        Entry* to = spare.data();
        for (const int shift : {kTop, kTop + kDigit}) {
            std::array<std::size_t, std::size_t{1} << kDigit> next{};
            const auto digit = [shift](const Entry& e) {
                return static_cast<std::size_t>(e.key >> shift) & ((1u << kDigit) - 1);
            };
            for (std::size_t k = 0; k < n; ++k)
                ++next[digit(from[k])];
            std::size_t at = 0;
            for (std::size_t& count : next)
                at += std::exchange(count, at);
            for (std::size_t k = 0; k < n; ++k)
                to[next[digit(from[k])]++] = from[k];
            std::swap(from, to);
        } // two passes: the entries are back at first
    }
    for (std::size_t from = 0; from < n;) {
        std::size_t to = from + 1;
        while (to < n && (n <= 64 || first[to].key >> kTop == first[from].key >> kTop))
            ++to;
        if (to - from > 1)
            std::sort(first + from, first + to, byKey);
        from = to;
    }
}

// Sorts the members by their run's first line, keeping the order they have
// for each: 8 bits a pass, as many passes as the lines' numbers need.
void sortByFirst(std::vector<Member>& members, std::uint32_t lines) {
    std::vector<Member> spare(members.size());
    for (int shift = 0; shift < 32 && (lines - 1) >> shift != 0; shift += 8) {
        std::array<std::size_t, 256> next{};
        for (const Member& m : members)
            ++next[m.first >> shift & 255];
        std::size_t at = 0;
        for (std::size_t& count : next)
            at += std::exchange(count, at);
        for (const Member& m : members)
            spare[next[m.first >> shift & 255]++] = m;
        members.swap(spare);
    }
}

} // namespace

void FirstPass::add(std::string_view text, std::uint64_t begin) {
    if (!spans.empty()) // the line before reaches to this one
        spans.back() = narrow(begin - lastBegin_);
    spans.push_back(narrow(text.size()));
    lastBegin_ = begin;
    const std::string_view address = lineAddress(text);
    if (address.empty())
        return;
    if (buffer_.size() < normalisedRoom(address))
        buffer_.resize(2 * normalisedRoom(address));
    const auto key = static_cast<std::uint32_t>(
        hashOf(std::string_view(buffer_.data(), normaliseTo(address, buffer_.data()))) >> 32);
    entries.push_back({key, narrow(spans.size() - 1)});
    ++inPlace[placeOf(entries.back())];
}

Runs sharedKeys(std::vector<FirstPass>& parts, std::uint32_t lines) {
    const Placed placed = placeByTopBits(parts);
    for (FirstPass& part : parts)
        std::vector<Entry>().swap(part.entries); // done with: its memory goes
    auto runsIn = [&](std::size_t fromPlace, std::size_t toPlace, std::vector<Member>& members) {
        std::vector<Entry> spare;
        for (std::size_t b = fromPlace; b < toPlace; ++b) {
            Entry* place = placed.entries.get() + placed.start[b];
            const std::size_t n = placed.start[b + 1] - placed.start[b];
            sortPlace(place, n, spare);
            for (std::size_t from = 0; from < n;) {
                std::size_t to = from + 1;
                while (to < n && place[to].key == place[from].key)
                    ++to;
                if (to - from > 1)
                    for (std::size_t k = from; k < to; ++k)
                        members.push_back({place[from].line, place[k].line});
                from = to;
            }
        }
    };
    const std::size_t places = placed.start.size() - 1;
    Runs r;
    std::vector<Member> high;
    inParallel([&] { runsIn(0, places / 2, r.members); }, [&] { runsIn(places / 2, places, high); },
               lines >= kTogetherFrom);
    r.members.insert(r.members.end(), high.begin(), high.end());
    r.inRun = Bits(lines);
    for (const Member& m : r.members)
        r.inRun.set(m.line);
    sortByFirst(r.members, lines);
    return r;
}

std::vector<Kept> runLines(const std::vector<FirstPass>& parts, const Runs& r, const Ranks& ranks) {
    std::vector<Kept> lines(ranks.count());
    for (const Member& m : r.members)
        lines[ranks.of(m.line)].line = m.line;
    std::size_t k = 0;
    for (const FirstPass& part : parts) {
        std::uint64_t at = part.base;
        for (std::uint32_t i = 0; i < part.spans.size() && k < lines.size(); ++i) {
            if (lines[k].line == part.first + i) {
                lines[k].begin = at;
                lines[k].size = part.spans[i];
                ++k;
            }
            at += part.spans[i];
        }
    }
    return lines;
}

} // namespace limvar::duplicate_search
