// The line rules of the list file, in the one place that knows them: a line
// ends at CR, and an LF directly after that CR belongs to the line end; a
// bare LF is an ordinary byte; the end of the data ends the last line, which
// needs no line end; a Ctrl-Z (0x1A) ends what is readable. Everything that
// reads lines (the load, the filter, the append, the delete) feeds its data
// here in blocks, as it reads them from the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace limvar {

constexpr char kCtrlZ = '\x1A';
// The byte that ends a line, and the one that may follow it as part of the
// line end.
constexpr char kLineEnd = '\r';
constexpr char kLineEndLf = '\n';

// The part of the data before the first Ctrl-Z (all of it when there is none).
inline std::string_view readablePart(std::string_view data) {
    std::size_t z = data.find(kCtrlZ);
    return z == std::string_view::npos ? data : data.substr(0, z);
}

// Where the line after the line end whose CR is at cr begins, in n bytes
// from p: an LF directly after the CR belongs to the line end.
inline std::size_t afterLineEnd(const unsigned char* p, std::size_t n, std::size_t cr) {
    const std::size_t next = cr + 1;
    return next < n && p[next] == kLineEndLf ? next + 1 : next;
}

// The byte at i is the LF of a line end, not a byte of a line.
inline bool isLineEndLf(const unsigned char* p, std::size_t i) {
    return p[i] == kLineEndLf && i > 0 && p[i - 1] == kLineEnd;
}

struct LineBounds {
    std::uint64_t begin;
    std::uint64_t end;  // after its last byte, before its line end
    std::uint64_t next; // where the following line begins
};

// How the data fed so far ends, for a line to be added after it.
enum class DataEnd {
    LineEnd, // with a whole line end, or no line at all
    BareCr,  // with a CR that no LF follows: an LF added next would join it
    InLine,  // inside a line that has no line end yet
};

class LineScanner {
public:
    // Takes the next block of the data and calls f(LineBounds) for each line
    // whose bounds are known with it, while f answers true. A line ending in
    // CR at the block's end is reported with the next block, which says
    // whether an LF follows. False once no more lines will come: f answered
    // false, or a Ctrl-Z ended what is readable.
    template <class F> bool feed(std::string_view block, F&& f) {
        if (done_)
            return false;
        const std::size_t n = block.size();
        std::size_t i = 0;
        if (crPending_ && n > 0) {
            crPending_ = false;
            const bool lf = block[0] == kLineEndLf;
            if (lf)
                i = 1;
            if (!report(f, pendingCr_, pendingCr_ + 1 + (lf ? 1 : 0)))
                return false;
        }
        // The first Ctrl-Z, looked for once in the whole block: the lines
        // before it have none.
        const auto* z = i < n
                            ? static_cast<const char*>(std::memchr(block.data() + i, kCtrlZ, n - i))
                            : nullptr;
        const std::size_t zAt = z ? static_cast<std::size_t>(z - block.data()) : n;
        while (i < n) {
            const char* from = block.data() + i;
            const auto* cr = static_cast<const char*>(std::memchr(from, kLineEnd, n - i));
            const std::size_t upTo = cr ? static_cast<std::size_t>(cr - from) : n - i;
            if (zAt < i + upTo) {
                const std::uint64_t end = offset_ + zAt;
                offset_ = end;
                done_ = true;
                if (end > lineBegin_) {
                    ++lines_;
                    f(LineBounds{lineBegin_, end, end});
                }
                return false;
            }
            if (!cr)
                break;
            const std::size_t at = i + upTo;
            if (at + 1 == n) {
                crPending_ = true;
                pendingCr_ = offset_ + at;
                break;
            }
            const std::size_t next = at + 1 + (block[at + 1] == kLineEndLf ? 1 : 0);
            if (!report(f, offset_ + at, offset_ + next))
                return false;
            i = next;
        }
        offset_ += n;
        return true;
    }

    // The data ended: its last line needs no line end.
    template <class F> void finish(F&& f) {
        if (done_)
            return;
        done_ = true;
        if (crPending_) {
            ++lines_;
            f(LineBounds{lineBegin_, pendingCr_, pendingCr_ + 1});
        } else if (offset_ > lineBegin_) {
            ++lines_;
            f(LineBounds{lineBegin_, offset_, offset_});
        }
    }

    // Takes the next block as feed does, only counting its lines: most
    // appends need nothing else of a list of a million lines. A scanner is
    // fed by feed or by count, not by both. False once a Ctrl-Z ended what
    // is readable.
    bool count(std::string_view block) {
        if (done_)
            return false;
        const auto* z = static_cast<const char*>(std::memchr(block.data(), kCtrlZ, block.size()));
        const std::string_view readable =
            z ? block.substr(0, static_cast<std::size_t>(z - block.data())) : block;
        std::size_t i = 0;
        if (crPending_ && !block.empty()) {
            crPending_ = false;
            const bool lf = !readable.empty() && readable[0] == kLineEndLf;
            i = lf ? 1 : 0;
            endLine(pendingCr_ + 1 + i, !lf);
        }
        const std::string_view rest = readable.substr(i);
        const std::size_t last = rest.rfind(kLineEnd);
        if (last != std::string_view::npos) {
            const std::size_t ends = countLineEnds(rest);
            const std::uint64_t at = offset_ + i + last;
            if (last + 1 == rest.size() && !z) {
                // The next block says whether an LF follows.
                lines_ += ends - 1;
                crPending_ = true;
                pendingCr_ = at;
            } else {
                lines_ += ends - 1;
                const bool lf = last + 1 < rest.size() && rest[last + 1] == kLineEndLf;
                endLine(at + 1 + (lf ? 1 : 0), !lf);
            }
        }
        offset_ += readable.size();
        if (z) {
            finish([](const LineBounds&) { return true; });
            return false;
        }
        return true;
    }

    // The lines reported (or counted) so far; after finish, all of them.
    std::uint64_t lines() const { return lines_; }

    // How the data fed so far ends.
    DataEnd dataEnd() const {
        if (crPending_)
            return DataEnd::BareCr;
        if (offset_ > lineBegin_)
            return DataEnd::InLine;
        return lastBareCr_ ? DataEnd::BareCr : DataEnd::LineEnd;
    }

private:
    template <class F> bool report(F& f, std::uint64_t end, std::uint64_t next) {
        const LineBounds line{lineBegin_, end, next};
        endLine(next, next == end + 1);
        if (!f(line)) {
            done_ = true;
            return false;
        }
        return true;
    }

    // A line end was met; the next line begins at next.
    void endLine(std::uint64_t next, bool bareCr) {
        lineBegin_ = next;
        lastBareCr_ = bareCr;
        ++lines_;
    }

    // How many bytes of data are CR, in fixed blocks of 64 that the compiler
    // compares many bytes at a time.
    static std::size_t countLineEnds(std::string_view data) {
        const auto* p = reinterpret_cast<const unsigned char*>(data.data());
        std::size_t n = 0;
        std::size_t i = 0;
        for (; i + 64 <= data.size(); i += 64) {
            unsigned char inBlock = 0;
            for (int j = 0; j < 64; ++j)
                inBlock += p[i + j] == kLineEnd;
            n += inBlock;
        }
        for (; i < data.size(); ++i)
            n += p[i] == kLineEnd;
        return n;
    }

    std::uint64_t offset_ = 0;    // of the block being fed
    std::uint64_t lineBegin_ = 0; // of the line not yet reported
    std::uint64_t pendingCr_ = 0; // the CR that ended the last block
    std::uint64_t lines_ = 0;     // reported or counted
    bool lastBareCr_ = false;     // the last line end was a CR alone
    bool crPending_ = false;
    bool done_ = false;
};

// One line of data held whole in memory: its bytes, where they start, and
// where the next line starts (after its line end).
struct LineSpan {
    std::string_view text;
    std::size_t begin;
    std::size_t next;
};

// Calls f(LineSpan) for each readable line of data, in order, while f
// answers true.
template <class F> void forEachLine(std::string_view data, F&& f) {
    LineScanner scanner;
    auto each = [&](const LineBounds& line) {
        return f(LineSpan{data.substr(line.begin, line.end - line.begin),
                          static_cast<std::size_t>(line.begin),
                          static_cast<std::size_t>(line.next)});
    };
    if (scanner.feed(data, each))
        scanner.finish(each);
}

// Hands data that comes in blocks on in runs of whole lines, without
// copying it: each block is read into room() and committed. A run begins at
// a line's start and ends just after a line's CR, or at the end of the
// readable data; the LF of a line end that a block boundary splits off is in
// no run. The unfinished line at a block's end is carried over to the
// front of the next block's room. Nothing after a Ctrl-Z comes.
class LineRuns {
public:
    using Run = std::string_view;

    // Room for the next n bytes of the data.
    char* room(std::size_t n) {
        if (buffer_.size() < used_ + n)
            buffer_.resize(used_ + n);
        return buffer_.data() + used_;
    }

    // Takes got bytes read into room and calls run(Run) for the whole lines
    // among them (with the data's end, got == 0, the last line too), while
    // run answers true. False once no more runs will come.
    template <class F> bool commit(std::size_t got, F&& run) {
        if (done_)
            return false;
        char* fresh = buffer_.data() + used_;
        // Nothing is carried over after a CR, so its LF would be first.
        std::size_t start = got > 0 && lfMayFollow_ && fresh[0] == kLineEndLf ? 1 : 0;
        lfMayFollow_ = false;
        if (got == 0) {
            done_ = true;
        } else if (const void* z = std::memchr(fresh, kCtrlZ, got)) {
            got = static_cast<std::size_t>(static_cast<const char*>(z) - fresh);
            done_ = true;
        }
        const std::size_t lastCr = std::string_view(fresh, got).rfind(kLineEnd);
        used_ += got;
        if (lastCr != std::string_view::npos) {
            std::size_t rest = static_cast<std::size_t>(fresh - buffer_.data()) + lastCr + 1;
            if (!run(Run(buffer_.data() + start, rest - start))) {
                done_ = true;
                return false;
            }
            if (rest < used_ && buffer_[rest] == kLineEndLf)
                ++rest;
            else if (rest == used_)
                lfMayFollow_ = true;
            start = rest;
        }
        if (done_ && used_ > start)
            run(Run(buffer_.data() + start, used_ - start)); // the last line, without a line end
        if (start > 0)
            std::memmove(buffer_.data(), buffer_.data() + start, used_ - start);
        used_ -= start;
        return !done_;
    }

private:
    std::vector<char> buffer_;
    std::size_t used_ = 0;     // the unfinished line carried over, then the block
    bool lfMayFollow_ = false; // the block before ended with a CR
    bool done_ = false;
};

} // namespace limvar
