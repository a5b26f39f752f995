// A set of lines for the commands that add what the list lacks: each line a
// view of bytes that its owner keeps while the set lives, found by its hash
// in one flat table (16 bytes a line, no allocation each), and marked or
// not.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace limvar {

class LineSet {
public:
    // Room for this many lines without growing.
    void reserve(std::size_t lines);
    // Adds line, unmarked; false when the set holds the same bytes already.
    bool insert(std::string_view line);
    bool contains(std::string_view line) const;
    std::size_t size() const { return size_; }

    // The same for many lines at once, in order, as one by one. The table is
    // larger than the processor's caches: the places of a batch of lines
    // are fetched before the first is looked at, so that the waits overlap.

    // Where a line is in the set: it stays there while the set does not
    // grow, as long as no more lines go in than room was reserved for.
    using Place = std::size_t;

    // Adds the lines; added(i, place) for each lines[i] that was new.
    template <class F> void insert(std::span<const std::string_view> lines, F&& added) {
        if (slots_.size() / 4 * 3 < size_ + lines.size())
            grow(slotsFor(size_ + lines.size()));
        inBatches(lines, [&](std::size_t i, std::uint64_t hash) {
            const Place at = find(lines[i], hash);
            if (put(at, lines[i], hash))
                added(i, at);
        });
    }
    // Marks the lines that the set holds.
    void mark(std::span<const std::string_view> lines) {
        inBatches(lines, [&](std::size_t i, std::uint64_t hash) {
            if (Slot* s = slotOf(lines[i], hash))
                s->tag |= kMarked;
        });
    }
    bool marked(Place at) const { return slots_[at].tag & kMarked; }

    // How many lines a batch operation takes at once to good effect.
    static constexpr std::size_t kBatch = 16;

private:
    // A place in the table: the line, and the hash's upper half, so that
    // most other lines are told apart without their bytes; its lowest bit
    // is the mark. An empty place has no bytes at all (an empty line has
    // bytes, of length 0).
    struct Slot {
        const char* bytes = nullptr;
        std::uint32_t size = 0;
        std::uint32_t tag = 0;
    };
    static constexpr std::uint32_t kMarked = 1;

    static std::uint64_t hashOf(std::string_view line);
    // The fewest places, a power of two, that hold lines at three quarters
    // use.
    static std::size_t slotsFor(std::size_t lines);
    // The place of the line, or the empty place where it would go.
    std::size_t find(std::string_view line, std::uint64_t hash) const;
    // The line's place; none when the set lacks it.
    Slot* slotOf(std::string_view line, std::uint64_t hash);
    // Puts the line of this hash at its place, found for it; false when it
    // is there already. The table has room.
    bool put(Place at, std::string_view line, std::uint64_t hash);
    void grow(std::size_t slots);

    // Calls f(i, hash of lines[i]) for each line in order, the places of
    // a batch fetched first.
    template <class F> void inBatches(std::span<const std::string_view> lines, F&& f) {
        if (slots_.empty())
            return;
        std::uint64_t hashes[kBatch];
        for (std::size_t from = 0; from < lines.size(); from += kBatch) {
            const std::size_t n = std::min(kBatch, lines.size() - from);
            for (std::size_t i = 0; i < n; ++i) {
                hashes[i] = hashOf(lines[from + i]);
                __builtin_prefetch(
                    &slots_[static_cast<std::size_t>(hashes[i]) & (slots_.size() - 1)]);
            }
            for (std::size_t i = 0; i < n; ++i)
                f(from + i, hashes[i]);
        }
    }

    std::vector<Slot> slots_; // a power of two of them, at most three quarters used
    std::size_t size_ = 0;
};

} // namespace limvar
