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
#include <exception>
#include <optional>
#include <span>
#include <stdexcept>
#include <thread>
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

// The first read of a part of the data (all of it, or one half): its
// lines with an address, and how far each line reaches.
class FirstPass {
public:
    // For a part of about this many bytes, which begins at base: room for
    // lines of 48 bytes or more (room not yet used is not touched).
    FirstPass(std::uint64_t bytes, std::uint64_t base) : base(base) {
        const auto lines = static_cast<std::size_t>(bytes / 48 + 1);
        entries.reserve(lines);
        spans.reserve(lines);
    }

    // Each readable line in order, and where it begins in the data.
    void add(std::string_view text, std::uint64_t begin) {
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

    std::uint64_t base;         // where its first line begins
    std::uint32_t first = 0;    // its first line's index among the data's lines
    std::vector<Entry> entries; // in line order (line: in the part)
    std::array<std::size_t, std::size_t{1} << kPlaceBits> inPlace{}; // entries by top bits
    // For each line, its bytes and its line end: how far the next line
    // begins (the last line: its bytes).
    std::vector<std::uint32_t> spans;

private:
    static std::uint32_t narrow(std::uint64_t n) {
        if (n > 0xFFFFFFFFu)
            throw std::runtime_error("a list of more than 4,294,967,295 lines, or with a line "
                                     "of 4 GiB, is too large to look for duplicates in");
        return static_cast<std::uint32_t>(n);
    }

    std::uint64_t lastBegin_ = 0;
    std::string buffer_; // room for the address written alike
};

// The lines that follow a line end, which a copy of the line's span holds.
std::string_view withoutLineEnd(std::string_view span) {
    if (span.ends_with("\r\n"))
        span.remove_suffix(2);
    else if (span.ends_with('\r'))
        span.remove_suffix(1);
    return span;
}

// Lists of at least this many lines are worked on in two threads where
// the work splits.
constexpr std::uint32_t kTogetherFrom = 1 << 14;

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

// Runs first here and second in a thread of its own, at once (or one after
// the other, for little work); what either throws is thrown here, once both
// are done.
template <class First, class Second>
void inParallel(const First& first, const Second& second, bool together = true) {
    if (!together) {
        first();
        second();
        return;
    }
    std::exception_ptr failed;
    std::thread other([&] {
        try {
            second();
        } catch (...) { // thrown in this thread below
            failed = std::current_exception();
        }
    });
    try {
        first();
    } catch (...) { // thrown again once the other is done
        other.join();
        throw;
    }
    other.join();
    if (failed)
        std::rethrow_exception(failed);
}

// The places are sorted in two halves at once, each half's runs kept on
// their own, then put together.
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

// A line of a group: its index among the data's lines, where it begins,
// and its bytes once they are there (its span's, then its own).
struct Kept {
    std::uint64_t begin;
    const char* bytes;
    std::uint32_t size;
    std::uint32_t line;
};

// The lines of the runs, in line order, with where they begin and their
// spans: the parts' spans summed once, up to the last of them.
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

// The groups, the first read of the parts done: fetch(lines) gives each of
// them its span's bytes, false when the data ended before them (it changed).
template <class Fetch>
std::optional<DuplicateGroups> findIn(std::vector<FirstPass>& parts, const Fetch& fetch) {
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

} // namespace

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

namespace {

// Copies the bytes of lines (in file order) from file, just opened, into
// store as the blocks pass, passing over the bytes between them; false when
// the file ends before them (it changed).
bool fetchLines(SharedReadFile& file, std::span<Kept> lines, LineStore& store) {
    std::string block(kFilterBlockSize, '\0');
    std::uint64_t blockBegin = 0; // of the bytes in block
    std::size_t n = 0;
    std::string spanning; // a line's bytes from blocks before
    for (Kept& k : lines) {
        const std::uint64_t begin = k.begin;
        const std::uint64_t end = begin + k.size;
        spanning.clear();
        for (std::uint64_t at = begin;;) {
            while (blockBegin + n <= at) {
                file.skip(at - (blockBegin + n));
                blockBegin = at;
                n = file.read(block.data(), block.size());
                if (n == 0)
                    return false;
            }
            const std::uint64_t upTo = std::min(end, blockBegin + n);
            const std::string_view piece(block.data() + (at - blockBegin),
                                         static_cast<std::size_t>(upTo - at));
            if (at == begin && upTo == end) { // the whole line in one block
                k.bytes = store.keep(piece);
                break;
            }
            spanning += piece;
            at = upTo;
            if (at == end) {
                k.bytes = store.keep(spanning);
                break;
            }
        }
    }
    return true;
}

// A list of at least this many bytes is read in two halves at once.
constexpr std::uint64_t kHalvesFrom = 4 * kFilterBlockSize;

// Where the second half of the file at path begins: the first line that
// begins after its middle, after a CR (and the LF that belongs to it);
// size when none does.
std::uint64_t secondHalf(const std::string& path, std::uint64_t size) {
    SharedReadFile probe(path);
    probe.skip(size / 2);
    std::string block(kFilterBlockSize, '\0');
    std::uint64_t at = size / 2; // of the block
    bool afterCr = false;        // the block before ended with a CR
    for (;;) {
        const std::size_t n = probe.read(block.data(), block.size());
        if (n == 0)
            return size;
        if (afterCr)
            return at + (block[0] == kLineEndLf ? 1 : 0);
        const auto* cr = static_cast<const char*>(std::memchr(block.data(), kLineEnd, n));
        if (cr) {
            const auto i = static_cast<std::size_t>(cr - block.data());
            if (i + 1 < n)
                return at + i + 1 + (block[i + 1] == kLineEndLf ? 1 : 0);
            afterCr = true;
        }
        at += n;
    }
}

} // namespace

FileDuplicates findFileDuplicates(const std::string& path) {
    // A writer that takes no lock (`echo >> file`) may change the file
    // between the two reads: then they are done again.
    for (int attempt = 0;; ++attempt) {
        FileDuplicates found;
        SharedReadFile file(path);
        const std::optional<FileStamp> stamp = file.stamp();
        // A large list is read in two halves at once, the second through an
        // open of its own; its lines count only when the first half's reach
        // it (a Ctrl-Z in the first half ends what is readable).
        const std::uint64_t size = file.size();
        const std::uint64_t split = size >= kHalvesFrom ? secondHalf(path, size) : size;
        std::vector<FirstPass> parts;
        parts.reserve(2);
        FirstPass& first = parts.emplace_back(split, 0);
        FirstPass& second = parts.emplace_back(size - split, split);
        bool reached = false;
        inParallel(
            [&] {
                forEachFileLine(file, [&](std::string_view line, long long, std::uint64_t begin) {
                    if (begin >= split) {
                        reached = true;
                        return false;
                    }
                    first.add(line, begin);
                    return true;
                });
            },
            [&] {
                if (split == size)
                    return;
                SharedReadFile rest(path);
                rest.skip(split);
                forEachFileLine(rest, [&](std::string_view line, long long, std::uint64_t begin) {
                    second.add(line, split + begin);
                    return true;
                });
            });
        second.first = static_cast<std::uint32_t>(first.spans.size());
        if (!reached)
            parts.pop_back();
        // Read again as it stands now: while the first read holds its lock,
        // no writer that takes one changes it; the lines in two halves at
        // once, when there are many.
        SharedReadFile again(path);
        std::optional<DuplicateGroups> groups = findIn(parts, [&](std::vector<Kept>& lines) {
            const std::size_t half = lines.size() / 2;
            bool whole = true;
            inParallel(
                [&] {
                    whole = fetchLines(again, {lines.data(), half}, found.bytes[0]);
                },
                [&] {
                    SharedReadFile rest(path);
                    if (!fetchLines(rest, {lines.data() + half, lines.size() - half},
                                    found.bytes[1]))
                        whole = false;
                },
                lines.size() >= kTogetherFrom);
            return whole;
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
