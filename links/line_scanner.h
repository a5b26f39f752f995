// The line rules over data that comes in blocks (a file read piece by
// piece): where each line begins and ends, and where the line after it
// begins, as offsets from the start of the data. A line ends at CR, and an
// LF directly after that CR belongs to the line end; a Ctrl-Z ends what is
// readable.
#pragma once

#include "links/line_reader.h"

#include <cstdint>
#include <cstring>
#include <string_view>

namespace limvar {

struct LineBounds {
    std::uint64_t begin;
    std::uint64_t end;  // after its last byte, before its line end
    std::uint64_t next; // where the following line begins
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
            const bool lf = block[0] == '\n';
            if (lf)
                i = 1;
            if (!report(f, pendingCr_, pendingCr_ + 1 + (lf ? 1 : 0)))
                return false;
        }
        while (i < n) {
            const char* from = block.data() + i;
            const auto* cr = static_cast<const char*>(std::memchr(from, '\r', n - i));
            const std::size_t upTo = cr ? static_cast<std::size_t>(cr - from) : n - i;
            if (const auto* z = static_cast<const char*>(std::memchr(from, kCtrlZ, upTo))) {
                const std::uint64_t end = offset_ + i + static_cast<std::size_t>(z - from);
                if (end > lineBegin_)
                    f(LineBounds{lineBegin_, end, end});
                done_ = true;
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
            const std::size_t next = at + 1 + (block[at + 1] == '\n' ? 1 : 0);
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
        if (crPending_)
            f(LineBounds{lineBegin_, pendingCr_, pendingCr_ + 1});
        else if (offset_ > lineBegin_)
            f(LineBounds{lineBegin_, offset_, offset_});
    }

private:
    template <class F> bool report(F& f, std::uint64_t end, std::uint64_t next) {
        const LineBounds line{lineBegin_, end, next};
        lineBegin_ = next;
        if (!f(line)) {
            done_ = true;
            return false;
        }
        return true;
    }

    std::uint64_t offset_ = 0;    // of the block being fed
    std::uint64_t lineBegin_ = 0; // of the line not yet reported
    std::uint64_t pendingCr_ = 0; // the CR that ended the last block
    bool crPending_ = false;
    bool done_ = false;
};

} // namespace limvar
