// The lines a list shows, as Windows-1251 bytes: all of them in one block,
// with a span per row that says where its bytes are and which line of the
// list file it came from. A row becomes text only when it is painted.
#pragma once

#include "platform/files/byte_block.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace limvar {

class LinkRows {
public:
    std::size_t size() const { return spans_.size(); }
    bool empty() const { return spans_.empty(); }
    std::string_view bytes(std::size_t row) const {
        const Span& s = spans_[row];
        return block_.view(s.offset, s.length);
    }
    // The row's index among the list file's lines; -1 when unknown.
    long long fileLine(std::size_t row) const { return spans_[row].fileLine; }

    void add(std::string_view bytes, long long fileLine) { insert(size(), bytes, fileLine); }
    void insert(std::size_t row, std::string_view bytes, long long fileLine);
    // The row goes with its line of the list file: every row from a later
    // line moves up by one. Its bytes stay in the block until the next
    // clear().
    void erase(std::size_t row);
    void clear();

    // The rows are every line of a list file in file order: the loader says
    // so when it read the whole file, and only the removal of a row with its
    // file line keeps it so; any other change takes it away.
    bool wholeFile() const { return wholeFile_; }
    void markWholeFile() { wholeFile_ = true; }

    // For a loader that reads straight into the block: room for n bytes
    // after the used ones, then how many of them it filled.
    char* room(std::size_t n) { return block_.room(n); }
    void commit(std::size_t n) { block_.commit(n); }
    std::size_t blockSize() const { return block_.size(); }
    std::string_view blockView(std::size_t offset, std::size_t length) const {
        return block_.view(offset, length);
    }
    // Room for this many rows (memory the rows do not fill is never touched).
    void reserveRows(std::size_t n) { spans_.reserve(n); }
    // A row made of bytes already in the block.
    void addSpan(std::size_t offset, std::size_t length, long long fileLine) {
        spans_.push_back({offset, length, fileLine});
    }

private:
    struct Span {
        std::uint64_t offset;
        std::uint64_t length;
        long long fileLine;
    };
    ByteBlock block_;
    std::vector<Span> spans_;
    bool wholeFile_ = false;
};

} // namespace limvar
