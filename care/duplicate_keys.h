// The pieces the search for duplicates (care/duplicates.h) is made of,
// shared by its files: the first read's keys of the lines, their sort in
// parallel (duplicate_keys.cpp), the groups made of them (duplicates.cpp),
// and the second read of a file in halves (duplicates_file.cpp).
#pragma once

#include "care/duplicates.h"

#include <array>
#include <bit>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace limvar::duplicate_search {

// A line with an address: the top 32 bits of the hash of the address
// written alike (a hash shared by chance costs a comparison more, later),
// and the line's place among those lines.
struct Entry {
    std::uint32_t key;
    std::uint32_t line;
};

constexpr int kPlaceBits = 8;

inline std::size_t placeOf(const Entry& e) {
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
    void add(std::string_view text, std::uint64_t begin);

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

// Lists of at least this many lines are worked on in two threads where
// the work splits.
constexpr std::uint32_t kTogetherFrom = 1 << 14;

// A bit for each of many numbers.
class Bits {
public:
    explicit Bits(std::size_t count) : words_((count + 63) / 64) {}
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
Runs sharedKeys(std::vector<FirstPass>& parts, std::uint32_t lines);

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
std::vector<Kept> runLines(const std::vector<FirstPass>& parts, const Runs& r, const Ranks& ranks);

// The groups, the first read of the parts done: fetch(lines) gives each of
// them its span's bytes, false when the data ended before them (it changed).
std::optional<DuplicateGroups> findIn(std::vector<FirstPass>& parts,
                                      const std::function<bool(std::vector<Kept>&)>& fetch);

} // namespace limvar::duplicate_search
