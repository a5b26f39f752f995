// How the filter finds its lines without copying the file line by line.
//
// The text is put in small letters once (Needle); for its first and last
// byte the scan knows both the small letter and its capital. The file comes
// in blocks of 256 KiB; the unfinished line at the end of a block is carried
// over to the front of the next. Each block is looked at 32 positions at a
// time (Chunk, 16 bytes a step with SSE2, byte by byte at the block's end):
// one bit mask marks the CRs, another the positions where the text's first
// and last byte could both sit. Only those candidates are compared in full
// through the small-letter table; only a match looks back for its line's
// start, and only the matching lines are copied out, with their numbers
// among the file's lines, which the CR masks count. The line rules are those
// of loading (links/line_scanner.h, which also cuts the blocks into runs of
// whole lines): a CR ends a line, an LF right after it belongs to the line
// end, nothing after a Ctrl-Z is read, and the list stops after 50,001
// matches.
#include "links/filter_scan.h"

#include "links/line_scanner.h"
#include "links/list_file.h"
#include "links/lower_case.h"
#include "platform/files/file_access.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define LIMVAR_SSE2 1
#endif

namespace limvar {

namespace {

using Byte = unsigned char;

// The text in small letters, and for its first and last byte every byte
// that lower-cases to it (the small letter and its capital; a byte that is
// no letter twice). A line can only hold the text where both show up.
struct Needle {
    std::string small;
    std::size_t last = 0;
    Byte head[2] = {};
    Byte tail[2] = {};
    bool possible = false; // false: no line can hold it
};

Needle makeNeedle(std::string_view text) {
    const ByteTable& lower = cp1251LowerCase();
    Needle n;
    n.small = lowerCase(text);
    // A line holds no CR and nothing after a Ctrl-Z is read.
    n.possible = !text.empty() && text.find(kLineEnd) == std::string_view::npos &&
                 text.find(kCtrlZ) == std::string_view::npos;
    if (!n.possible)
        return n;
    n.last = n.small.size() - 1;
    auto variants = [&](Byte small, Byte(&out)[2]) {
        out[0] = out[1] = small;
        for (int b = 0; b < 256; ++b)
            if (lower[b] == small && b != small)
                out[1] = static_cast<Byte>(b);
    };
    variants(static_cast<Byte>(n.small.front()), n.head);
    variants(static_cast<Byte>(n.small.back()), n.tail);
    return n;
}

// Thirty-two positions of the data from p: bit j of cr is set when byte j is a
// CR, bit j of candidates when the text's first and last byte could sit at
// j and j + last.
struct Chunk {
    std::uint32_t cr = 0;
    std::uint32_t candidates = 0;
};

constexpr std::size_t kChunk = 32;

// Any number of positions up to 32, of which only those whose text would end
// before `available` bytes can be candidates.
Chunk chunkByBytes(const Byte* p, std::size_t available, const Needle& n) {
    Chunk c;
    for (std::size_t j = 0; j < kChunk && j < available; ++j) {
        if (p[j] == kLineEnd)
            c.cr |= 1u << j;
        if (j + n.last < available && (p[j] == n.head[0] || p[j] == n.head[1]) &&
            (p[j + n.last] == n.tail[0] || p[j + n.last] == n.tail[1]))
            c.candidates |= 1u << j;
    }
    return c;
}

#ifdef LIMVAR_SSE2
// The same for 32 whole positions, 16 at a time; needs last + 32 bytes
// from p.
struct WideNeedle {
    __m128i cr, head0, head1, tail0, tail1;
    explicit WideNeedle(const Needle& n)
        : cr(_mm_set1_epi8(kLineEnd)), head0(_mm_set1_epi8(static_cast<char>(n.head[0]))),
          head1(_mm_set1_epi8(static_cast<char>(n.head[1]))),
          tail0(_mm_set1_epi8(static_cast<char>(n.tail[0]))),
          tail1(_mm_set1_epi8(static_cast<char>(n.tail[1]))) {}
};

inline Chunk halfAtOnce(const Byte* p, std::size_t last, const WideNeedle& w) {
    __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + last));
    __m128i head = _mm_or_si128(_mm_cmpeq_epi8(a, w.head0), _mm_cmpeq_epi8(a, w.head1));
    __m128i tail = _mm_or_si128(_mm_cmpeq_epi8(b, w.tail0), _mm_cmpeq_epi8(b, w.tail1));
    Chunk c;
    c.cr = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(a, w.cr)));
    c.candidates = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_and_si128(head, tail)));
    return c;
}

inline Chunk chunkAtOnce(const Byte* p, std::size_t last, const WideNeedle& w) {
    Chunk low = halfAtOnce(p, last, w);
    Chunk high = halfAtOnce(p + 16, last, w);
    return {low.cr | high.cr << 16, low.candidates | high.candidates << 16};
}
#endif

// Walks the lines of the data block by block, keeping the number of the line
// it is in; each piece it is given starts at a line's start and ends just
// after a CR, or at the end of the readable data.
class Scanner {
public:
    Scanner(std::string_view text, const MatchSink& sink, FilterOutcome& out)
        : needle_(makeNeedle(text)), lower_(cp1251LowerCase()), sink_(sink), out_(out)
#ifdef LIMVAR_SSE2
          ,
          wide_(needle_)
#endif
    {
    }

    // False once the list is full.
    bool scan(const Byte* p, std::size_t n) {
        if (!needle_.possible)
            return true;
        // Kept in a register rather than in the object: it changes in every
        // chunk.
        std::size_t line = line_;
        std::size_t pos = 0;   // where the next chunk starts
        std::size_t floor = 0; // a line start at or before pos
        bool room = true;
        while (pos < n) {
            Chunk c = chunkAt(p + pos, n - pos);
            std::size_t j = firstMatch(p, pos, c.candidates);
            if (j == kChunk) {
                // No branch on the line ends: they come at no pattern.
                line += countBits(c.cr);
                pos += kChunk;
                continue;
            }
            line += countBits(c.cr & ((1u << j) - 1));
            std::size_t at = pos + j;
            std::size_t begin = lineStart(p, floor, at);
            const void* cr = std::memchr(p + at, kLineEnd, n - at);
            std::size_t end = cr ? static_cast<std::size_t>(static_cast<const Byte*>(cr) - p) : n;
            sink_(std::string_view(reinterpret_cast<const char*>(p) + begin, end - begin), line);
            if (++out_.matches >= kMaxListLines) {
                out_.tooMany = true;
                room = false;
                break;
            }
            ++line;
            pos = floor = end < n ? limvar::afterLineEnd(p, n, end) : n;
        }
        line_ = line;
        return room;
    }

private:
    // How many of a chunk's 32 bits are set (std::popcount is a library
    // call on the older processors the program still runs on).
    static std::size_t countBits(std::uint32_t bits) {
        static constexpr auto kBits = [] {
            std::array<unsigned char, 256> t{};
            for (int i = 1; i < 256; ++i)
                t[i] = static_cast<unsigned char>(t[i / 2] + i % 2);
            return t;
        }();
        return kBits[bits & 0xFF] + kBits[(bits >> 8) & 0xFF] + kBits[(bits >> 16) & 0xFF] +
               kBits[bits >> 24];
    }

    // The first candidate of the chunk at pos that holds the text, kChunk
    // when none does.
    std::size_t firstMatch(const Byte* p, std::size_t pos, std::uint32_t candidates) const {
        while (candidates != 0) {
            std::size_t j = static_cast<std::size_t>(std::countr_zero(candidates));
            if (holdsText(p, pos + j))
                return j;
            candidates &= candidates - 1;
        }
        return kChunk;
    }

    // The start of the line holding position at, looked for back to floor,
    // a line start before it. Only matches need it, so the chunks keep no
    // account of where lines start.
    static std::size_t lineStart(const Byte* p, std::size_t floor, std::size_t at) {
        std::size_t i = at; // no CR in [i, at)
#ifdef LIMVAR_SSE2
        const __m128i cr = _mm_set1_epi8(kLineEnd);
        while (i >= floor + 16) {
            __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i - 16));
            auto bits = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, cr)));
            if (bits != 0) {
                i = i - 16 + static_cast<std::size_t>(std::bit_width(bits));
                break;
            }
            i -= 16;
        }
#endif
        while (i > floor && p[i - 1] != kLineEnd)
            --i;
        return i > floor ? limvar::afterLineEnd(p, at, i - 1) : i;
    }

    Chunk chunkAt(const Byte* p, std::size_t available) const {
#ifdef LIMVAR_SSE2
        if (available >= needle_.last + kChunk)
            return chunkAtOnce(p, needle_.last, wide_);
#endif
        return chunkByBytes(p, available, needle_);
    }

    // The candidate at i is the text, and does not start on the LF of a line end.
    bool holdsText(const Byte* p, std::size_t i) const {
        if (isLineEndLf(p, i))
            return false;
        const std::string& small = needle_.small;
        for (std::size_t k = 0; k < small.size(); ++k)
            if (lower_[p[i + k]] != static_cast<Byte>(small[k]))
                return false;
        return true;
    }

    Needle needle_;
    const ByteTable& lower_;
    const MatchSink& sink_;
    FilterOutcome& out_;
    std::size_t line_ = 0; // the number of the line the next piece starts with
#ifdef LIMVAR_SSE2
    WideNeedle wide_;
#endif
};

} // namespace

FilterOutcome filterLines(const ReadBlock& read, std::string_view text, const MatchSink& sink,
                          std::size_t blockSize) {
    FilterOutcome out;
    Scanner scanner(text, sink, out);
    LineRuns runs;
    try {
        for (;;) {
            const std::size_t got = read(runs.room(blockSize), blockSize);
            if (!runs.commit(got, [&](LineRuns::Run run) {
                    return scanner.scan(reinterpret_cast<const Byte*>(run.data()), run.size());
                }))
                break;
        }
    } catch (const IoError& e) {
        out.error = e;
    }
    return out;
}

FilterOutcome filterFile(const std::string& path, std::string_view text, const MatchSink& sink) {
    try {
        SharedReadFile file(path);
        return filterLines([&](char* b, std::size_t n) { return file.read(b, n); }, text, sink);
    } catch (const IoError& e) {
        FilterOutcome out;
        out.error = e;
        return out;
    }
}

FilterOutcome filterListFile(std::string_view text, const MatchSink& sink) {
    return filterFile(listFilePath(), text, sink);
}

} // namespace limvar
