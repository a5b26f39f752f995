// How the groups are found without holding the list. The first read keeps,
// for each line with an address, 32 bits of a hash of the address written
// alike and the line's place among those lines (8 bytes), and where it
// begins in the file and its size (12 more). The hashes are sorted, first by their top 8
// bits, then each of those parts, which the cache holds, on its own; the
// lines that share a hash are the groups' lines. A second read copies only
// their bytes, from where the first found them, passes over the rest and
// stops after the last.
// Every group is then made of exact comparisons of those bytes: a hash
// shared by chance is no group.
#include "care/duplicates.h"

#include "care/web_address.h"
#include "links/file_lines.h"
#include "links/filter_scan.h"
#include "links/line_scanner.h"
#include "platform/system/io_error.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <optional>
#include <utility>

namespace limvar {
namespace {

char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

bool tracking(std::string_view parameter) {
    const std::string_view name = parameter.substr(0, parameter.find('='));
    return startsWithNoCase(name, "utm_") || name == "fbclid" || name == "gclid";
}

// The most bytes the address written the same way takes: "web:" comes
// in, nothing else grows, and eight bytes are written at a time.
std::size_t normalisedRoom(std::string_view address) {
    return address.size() + 4 + 8;
}

char* put(char* to, std::string_view bytes) {
    if (!bytes.empty())
        std::memcpy(to, bytes.data(), bytes.size());
    return to + bytes.size();
}

// Eight bytes at a time, as one number: where the machine keeps the first
// byte in the lowest bits (the exactness below rests on that).
constexpr bool kEightAtATime = std::endian::native == std::endian::little;
constexpr std::uint64_t kOnes = 0x0101010101010101u;
constexpr std::uint64_t kHighs = 0x8080808080808080u;

// The high bit of each byte of x that is c: exact for the first such byte
// (a later one may show up falsely after it).
std::uint64_t bytesOf(std::uint64_t x, char c) {
    const std::uint64_t y = x ^ (kOnes * static_cast<unsigned char>(c));
    return (y - kOnes) & ~y & kHighs;
}

// The eight bytes with A-Z in small letters.
std::uint64_t smallLetters(std::uint64_t x) {
    const std::uint64_t seven = x & ~kHighs;
    const std::uint64_t fromA = seven + kOnes * (0x80 - 'A');
    const std::uint64_t pastZ = seven + kOnes * (0x80 - 'Z' - 1);
    return x | ((fromA & ~pastZ & ~x & kHighs) >> 2);
}

std::uint64_t load8(const char* p) {
    std::uint64_t x;
    std::memcpy(&x, p, 8);
    return x;
}

// The eight bytes of text, as load8 reads them.
constexpr std::uint64_t word(std::string_view text) {
    std::uint64_t w = 0;
    for (std::size_t i = text.size(); i-- > 0;)
        w = w << 8 | static_cast<unsigned char>(text[i]);
    return w;
}

// Copies the n bytes from p to to up to the first '?' or '#' (or '/' with
// host, which also puts A-Z in small letters); returns how many. Writes up
// to eight bytes past them; may read the bytes from floor to p too.
template <bool host>
std::size_t copyUntil(const char* floor, const char* p, std::size_t n, char* to) {
    std::size_t i = 0;
    if constexpr (kEightAtATime) {
        auto eight = [&](std::uint64_t x, std::size_t valid) {
            // '/' and '?' differ in one bit: set, it makes both '?'.
            std::uint64_t stops =
                bytesOf(host ? x | (kOnes * ('/' ^ '?')) : x, '?') | bytesOf(x, '#');
            const std::uint64_t out = host ? smallLetters(x) : x;
            std::memcpy(to + i, &out, 8);
            if (valid < 8)
                stops |= kHighs << (8 * valid); // the end stops too
            return stops;
        };
        for (; i + 8 <= n; i += 8)
            if (const std::uint64_t stops = eight(load8(p + i), 8))
                return i + static_cast<std::size_t>(std::countr_zero(stops)) / 8;
        // The last few bytes, read as the eight that end with them, the
        // bytes before them shifted out (zeros come in: none stops).
        if (i < n && static_cast<std::size_t>(p - floor) + n >= 8) {
            const std::size_t valid = n - i;
            const std::uint64_t stops = eight(load8(p + n - 8) >> (8 * (8 - valid)), valid);
            return i + static_cast<std::size_t>(std::countr_zero(stops)) / 8;
        }
    }
    for (; i < n && p[i] != '?' && p[i] != '#' && !(host && p[i] == '/'); ++i)
        to[i] = host ? asciiLower(p[i]) : p[i];
    return i;
}

// Where the host of a web address begins (after the scheme), or nothing for
// another address.
std::optional<std::size_t> hostBegins(std::string_view address) {
    if (kEightAtATime && address.size() >= 8) { // most: eight bytes looked at once
        const std::uint64_t first = smallLetters(load8(address.data()));
        if ((first & 0x00FFFFFFFFFFFFFFu) == word("http://"))
            return 7;
        if (first == word("https://"))
            return 8;
        if ((first & 0xFFFFFFFFu) == word("www."))
            return 0;
        return std::nullopt;
    }
    if (startsWithNoCase(address, "http://"))
        return 7;
    if (startsWithNoCase(address, "https://"))
        return 8;
    if (startsWithNoCase(address, "www."))
        return 0;
    return std::nullopt;
}

// Writes the address written the same way at out, which has normalisedRoom
// for it; returns its size. (A million lines cost no allocation each.)
std::size_t normaliseTo(std::string_view address, char* out) {
    const std::optional<std::size_t> scheme = hostBegins(address);
    if (!scheme) // not a web address: only the same address is the same
        return static_cast<std::size_t>(put(out, address) - out);
    std::size_t at = *scheme;
    if (address.size() - at >= 4) {
        std::uint32_t next;
        std::memcpy(&next, address.data() + at, 4);
        if (kEightAtATime ? (smallLetters(next) & 0xFFFFFFFFu) == word("www.")
                          : startsWithNoCase(address.substr(at), "www."))
            at += 4;
    }
    char* to = put(out, "web:");
    // The host in small letters, without a default port. It ends where the
    // path, the query or the fragment begins.
    const char* const floor = address.data();
    const std::size_t hostSize =
        copyUntil<true>(floor, address.data() + at, address.size() - at, to);
    if (hostSize >= 3 && std::memcmp(to + hostSize - 3, ":80", 3) == 0)
        to -= 3;
    else if (hostSize >= 4 && std::memcmp(to + hostSize - 4, ":443", 4) == 0)
        to -= 4;
    to += hostSize;
    at += hostSize;
    // The path, without a trailing "/".
    const std::size_t pathSize =
        copyUntil<false>(floor, address.data() + at, address.size() - at, to);
    to += pathSize;
    if (pathSize > 0 && to[-1] == '/')
        --to;
    at += pathSize;
    // What follows: the query, then the fragment; an empty fragment is none.
    std::string_view query;
    std::string_view fragment = address.substr(at);
    if (fragment.starts_with('?')) {
        const std::size_t hash = std::min(fragment.find('#'), fragment.size());
        query = fragment.substr(1, hash - 1);
        fragment = fragment.substr(hash);
    }
    if (fragment.size() == 1) // "#"
        fragment = {};
    bool first = true;
    std::size_t from = 0;
    while (from <= query.size() && !query.empty()) {
        const std::size_t amp = std::min(query.find('&', from), query.size());
        const std::string_view parameter = query.substr(from, amp - from);
        if (!parameter.empty() && !tracking(parameter)) {
            *to++ = first ? '?' : '&';
            to = put(to, parameter);
            first = false;
        }
        from = amp + 1;
    }
    to = put(to, fragment);
    return static_cast<std::size_t>(to - out);
}

// The same into a string (its room reused from call to call).
void normaliseInto(std::string_view address, std::string& out) {
    out.resize(normalisedRoom(address));
    out.resize(normaliseTo(address, out.data()));
}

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

// A line with an address: the top 32 bits of the hash of the address
// written alike (a hash shared by chance costs a comparison more, later),
// and the line's place among those lines.
struct Entry {
    std::uint32_t key;
    std::uint32_t line;
};

constexpr int kPlaceBits = 8;

std::size_t placeOf(const Entry& e) {
    return e.key >> (32 - kPlaceBits);
}

// The first read.
class FirstPass {
public:
    // For data of about this many bytes: room for lines of 48 bytes or more
    // (room not yet used is not touched).
    explicit FirstPass(std::uint64_t bytes) {
        const auto lines = static_cast<std::size_t>(bytes / 48 + 1);
        entries.reserve(lines);
        begins.reserve(lines);
        sizes.reserve(lines);
    }

    // Each readable line in order, and where it begins.
    void add(std::string_view text, std::uint64_t begin) {
        const std::string_view address = lineAddress(text);
        if (address.empty()) {
            blankAfter.push_back(lines);
            return;
        }
        if (buffer_.size() < normalisedRoom(address))
            buffer_.resize(2 * normalisedRoom(address));
        const auto key = static_cast<std::uint32_t>(
            hashOf(std::string_view(buffer_.data(), normaliseTo(address, buffer_.data()))) >> 32);
        entries.push_back({key, lines});
        ++inPlace[placeOf(entries.back())];
        begins.push_back(begin);
        sizes.push_back(static_cast<std::uint32_t>(text.size()));
        ++lines;
    }

    // The line's index among all lines of the data.
    long long fileLine(std::uint32_t line) const {
        return line +
               (std::upper_bound(blankAfter.begin(), blankAfter.end(), line) - blankAfter.begin());
    }

    std::vector<Entry> entries;                                      // in line order, until sorted
    std::array<std::size_t, std::size_t{1} << kPlaceBits> inPlace{}; // entries by top bits
    std::vector<std::uint64_t> begins;                               // of the lines
    std::vector<std::uint32_t> sizes;                                // of their bytes
    // For each line without an address, how many lines with one come
    // before it: few in a list.
    std::vector<std::uint32_t> blankAfter;
    std::uint32_t lines = 0; // with an address

private:
    std::string buffer_; // room for the address written alike
};

// A bit for each of many numbers.
class Bits {
public:
    explicit Bits(std::size_t count) : words_((count + 63) / 64) {}
    bool test(std::size_t i) const { return words_[i / 64] >> (i % 64) & 1; }
    void set(std::size_t i) { words_[i / 64] |= std::uint64_t{1} << (i % 64); }
    const std::vector<std::uint64_t>& words() const { return words_; }

private:
    std::vector<std::uint64_t> words_;
};

// Where each marked number stands among the marked ones, at once: the
// marks before each word, counted.
class Ranks {
public:
    explicit Ranks(const Bits& bits) : bits_(bits) {
        before_.reserve(bits.words().size());
        std::uint32_t count = 0;
        for (const std::uint64_t w : bits.words()) {
            before_.push_back(count);
            count += static_cast<std::uint32_t>(std::popcount(w));
        }
        count_ = count;
    }
    std::uint32_t of(std::uint32_t i) const {
        const std::uint64_t below = bits_.words()[i / 64] & ((std::uint64_t{1} << (i % 64)) - 1);
        return before_[i / 64] + static_cast<std::uint32_t>(std::popcount(below));
    }
    std::uint32_t count() const { return count_; }

private:
    const Bits& bits_;
    std::vector<std::uint32_t> before_;
    std::uint32_t count_ = 0;
};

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

Placed placeByTopBits(const FirstPass& pass) {
    const std::vector<Entry>& entries = pass.entries;
    Placed placed{std::make_unique_for_overwrite<Entry[]>(entries.size()),
                  std::vector<std::size_t>((std::size_t{1} << kPlaceBits) + 1)};
    for (std::size_t b = 0; b < pass.inPlace.size(); ++b)
        placed.start[b + 1] = placed.start[b] + pass.inPlace[b];
    std::vector<std::size_t> next(placed.start.begin(), placed.start.end() - 1);
    for (const Entry& e : entries)
        placed.entries[next[placeOf(e)]++] = e;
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

// A part of a list: from, to.
struct Run {
    std::size_t from;
    std::size_t to;
};

// A line that shares its hash with others: the first of them, and the line.
struct Member {
    std::uint32_t first;
    std::uint32_t line;
};

// The lines that share a hash: members, each run's lines together in line
// order, the runs in the order of their first lines; inRun marks them all.
struct Runs {
    std::vector<Member> members;
    Bits inRun{0};
};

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

Runs sharedKeys(FirstPass& pass) {
    const Placed placed = placeByTopBits(pass);
    std::vector<Entry>().swap(pass.entries); // done with: its memory goes
    Runs r;
    r.inRun = Bits(pass.lines);
    std::vector<Entry> spare;
    for (std::size_t b = 0; b + 1 < placed.start.size(); ++b) {
        Entry* place = placed.entries.get() + placed.start[b];
        const std::size_t n = placed.start[b + 1] - placed.start[b];
        sortPlace(place, n, spare);
        for (std::size_t from = 0; from < n;) {
            std::size_t to = from + 1;
            while (to < n && place[to].key == place[from].key)
                ++to;
            if (to - from > 1)
                for (std::size_t k = from; k < to; ++k) {
                    r.members.push_back({place[from].line, place[k].line});
                    r.inRun.set(place[k].line);
                }
            from = to;
        }
    }
    sortByFirst(r.members, pass.lines);
    return r;
}

// A line of a group: its index among the data's lines, and its bytes.
struct Kept {
    long long fileLine;
    const char* bytes;
    std::uint32_t size;
    std::uint32_t line;
};

// The lines of the runs, in line order (their bytes not yet there).
std::vector<Kept> runLines(const FirstPass& pass, const Runs& r, const Ranks& ranks) {
    std::vector<Kept> lines(ranks.count());
    for (const Member& m : r.members)
        lines[ranks.of(m.line)].line = m.line;
    for (Kept& k : lines) {
        k.size = pass.sizes[k.line];
        k.fileLine = pass.fileLine(k.line);
    }
    return lines;
}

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
            found.lines.push_back(lines[members[k]].fileLine);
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

std::string normalisedAddress(std::string_view address) {
    std::string out;
    normaliseInto(address, out);
    return out;
}

namespace {

// The groups, the first read done: fetch(lines) gives each of them its
// bytes, false when the data ended before them (it changed).
template <class Fetch> std::optional<DuplicateGroups> findIn(FirstPass& pass, const Fetch& fetch) {
    const Runs r = sharedKeys(pass);
    const Ranks ranks(r.inRun);
    std::vector<Kept> lines = runLines(pass, r, ranks);
    if (!fetch(lines))
        return std::nullopt;
    std::vector<std::uint64_t>().swap(pass.begins); // done with: their memory goes
    std::vector<std::uint32_t>().swap(pass.sizes);
    return groupsOf(r, lines, ranks);
}

} // namespace

std::vector<DuplicateGroup> findDuplicates(std::string_view data) {
    FirstPass pass(data.size());
    forEachLine(data, [&](const LineSpan& span) {
        pass.add(span.text, span.begin);
        return true;
    });
    const DuplicateGroups found = *findIn(pass, [&](std::vector<Kept>& lines) {
        for (Kept& k : lines)
            k.bytes = data.data() + pass.begins[k.line];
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

FileDuplicates findFileDuplicates(const std::string& path) {
    // A writer that takes no lock (`echo >> file`) may change the file
    // between the two reads: then they are done again.
    for (int attempt = 0;; ++attempt) {
        FileDuplicates found;
        SharedReadFile file(path);
        const std::optional<FileStamp> stamp = file.stamp();
        FirstPass pass(file.size());
        forEachFileLine(file, [&](std::string_view line, long long, std::uint64_t begin) {
            pass.add(line, begin);
            return true;
        });
        // Read again as it stands now: while the first read holds its lock,
        // no writer that takes one changes it. The lines' bytes are copied
        // as the blocks pass.
        SharedReadFile again(path);
        std::string block(kFilterBlockSize, '\0');
        std::optional<DuplicateGroups> groups = findIn(pass, [&](std::vector<Kept>& lines) {
            std::uint64_t blockBegin = 0; // of the bytes in block
            std::size_t n = 0;
            std::string spanning; // a line's bytes from blocks before
            for (Kept& k : lines) {
                const std::uint64_t begin = pass.begins[k.line];
                const std::uint64_t end = begin + k.size;
                spanning.clear();
                for (std::uint64_t at = begin;;) {
                    while (blockBegin + n <= at) {
                        // The bytes up to the line, which no line wanted
                        // holds, are passed over.
                        again.skip(at - (blockBegin + n));
                        blockBegin = at;
                        n = again.read(block.data(), block.size());
                        if (n == 0)
                            return false;
                    }
                    const std::uint64_t upTo = std::min(end, blockBegin + n);
                    const std::string_view piece(block.data() + (at - blockBegin),
                                                 static_cast<std::size_t>(upTo - at));
                    if (at == begin && upTo == end) { // the whole line in one block
                        k.bytes = found.bytes.keep(piece);
                        break;
                    }
                    spanning += piece;
                    at = upTo;
                    if (at == end) {
                        k.bytes = found.bytes.keep(spanning);
                        break;
                    }
                }
            }
            return true;
        });
        if (groups && again.stamp() == stamp) {
            found.found = std::move(*groups);
            return found;
        }
        if (attempt == 2)
            throw IoError(kSharingViolation);
    }
}

} // namespace limvar
