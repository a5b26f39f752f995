// The search for duplicates in the list file without holding it: the first
// read keeps the lines' keys; a second read copies only the bytes of the
// lines that share one, from where the first found them, passes over the
// rest and stops after the last. A large file is read in two halves at once.
#include "care/duplicate_keys.h"
#include "care/duplicates.h"

#include "links/file_lines.h"
#include "links/filter_scan.h"
#include "links/line_scanner.h"
#include "platform/system/io_error.h"

#include <cstring>
#include <span>

namespace limvar {

using namespace duplicate_search;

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
