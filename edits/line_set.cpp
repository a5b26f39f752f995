/*
 * A hash set of line views with open addressing and linear probing. find gives the slot holding
 * the line or the first empty slot on its probe path, put fills an empty slot, and grow rehashes
 * every line into a larger power-of-two table. The table is kept at most three quarters full, so
 * each probe sequence meets an empty slot.
 */
#include "edits/line_set.h"

#include <cstring>
#include <functional>
#include <limits>
#include <stdexcept>

namespace limvar {

namespace {

// The upper half of the hash, without the bit of the mark.
std::uint32_t tagOf(std::uint64_t hash) {
    // The lowest bit is cleared because it carries the mark. Marking a line therefore never
    // changes which lines its tag matches.
    return static_cast<std::uint32_t>(hash >> 32) & ~std::uint32_t{1};
}

} // namespace

std::uint64_t LineSet::hashOf(std::string_view line) {
    // The hash's low bits choose the starting slot; its upper half becomes the tag.
    return std::hash<std::string_view>{}(line);
}

std::size_t LineSet::slotsFor(std::size_t lines) {
    std::size_t slots = 16;
    // Example: 13 lines need more than 16 slots, since 16 / 4 * 3 = 12 < 13, so this gives 32
    // slots (24 usable).
    while (slots / 4 * 3 < lines)
        slots *= 2;
    return slots;
}

void LineSet::reserve(std::size_t lines) {
    // Only ever grows the table.
    if (slotsFor(lines) > slots_.size())
        grow(slotsFor(lines));
}

std::size_t LineSet::find(std::string_view line, std::uint64_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    const std::uint32_t tag = tagOf(hash);
    // The mask works because the size is a power of two. The loop ends because at least a quarter
    // of the slots are empty; callers make sure slots_ is not empty.
    for (std::size_t i = static_cast<std::size_t>(hash) & mask;; i = (i + 1) & mask) {
        const Slot& s = slots_[i];
        // The mark bit is masked off before comparing tags. The bytes are compared only when the
        // tag and the size both match.
        if (!s.bytes || ((s.tag & ~kMarked) == tag && s.size == line.size() &&
                         std::memcmp(s.bytes, line.data(), line.size()) == 0))
            return i;
    }
}

LineSet::Slot* LineSet::slotOf(std::string_view line, std::uint64_t hash) {
    Slot& s = slots_[find(line, hash)];
    return s.bytes ? &s : nullptr;
}

bool LineSet::contains(std::string_view line) const {
    return !slots_.empty() && slots_[find(line, hashOf(line))].bytes;
}

bool LineSet::insert(std::string_view line) {
    // Grows before the table passes three quarters full: 16 slots holding 12 lines grow to
    // slotsFor(13) = 32.
    if (slots_.size() / 4 * 3 <= size_)
        grow(slotsFor(size_ + 1));
    const std::uint64_t hash = hashOf(line);
    return put(find(line, hash), line, hash);
}

bool LineSet::put(Place at, std::string_view line, std::uint64_t hash) {
    // Slot keeps the size in 32 bits.
    if (line.size() > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("a line of more than 4 GiB");
    Slot& s = slots_[at];
    // The line is already there: the slot is left unchanged, mark included.
    if (s.bytes)
        return false;
    // An empty line's view may have no bytes; it gets some.
    s = Slot{line.data() ? line.data() : "", static_cast<std::uint32_t>(line.size()), tagOf(hash)};
    ++size_;
    return true;
}

void LineSet::grow(std::size_t slots) {
    // The new table is built and swapped in; old holds the slots to move.
    std::vector<Slot> old(slots, Slot{});
    old.swap(slots_);
    const std::size_t mask = slots - 1;
    for (const Slot& s : old) {
        if (!s.bytes)
            continue;
        // Each line's hash is computed again, because the tag keeps only the upper half. No two
        // slots hold the same bytes, so the first empty slot is taken without comparing.
        std::size_t i = static_cast<std::size_t>(hashOf({s.bytes, s.size})) & mask;
        while (slots_[i].bytes)
            i = (i + 1) & mask;
        // The whole Slot is copied, so marks survive growing, but every Place taken before the
        // growth is void.
        slots_[i] = s;
    }
}

} // namespace limvar
