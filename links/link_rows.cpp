/*
 * Edits the rows of a LinkRows: new bytes are always appended to the shared block, and only the
 * spans say where each row's bytes sit.
 */
#include "links/link_rows.h"

namespace limvar {

void LinkRows::insert(std::size_t row, std::string_view bytes, long long fileLine) {
    const std::size_t offset = block_.size();
    block_.append(bytes);
    wholeFile_ = false;
    spans_.insert(spans_.begin() + static_cast<std::ptrdiff_t>(row),
                  Span{offset, bytes.size(), fileLine});
}

void LinkRows::erase(std::size_t row) {
    const long long line = fileLine(row);
    spans_.erase(spans_.begin() + static_cast<std::ptrdiff_t>(row));
    // A row without a file line shifts no other row's line, but the rows are then no longer the
    // file, line for line.
    if (line < 0) {
        wholeFile_ = false;
        return;
    }
    for (Span& s : spans_)
        if (s.fileLine > line)
            --s.fileLine;
}

void LinkRows::clear() {
    wholeFile_ = false;
    spans_.clear();
    block_.clear();
}

} // namespace limvar
