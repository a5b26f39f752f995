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
    spans_.erase(spans_.begin() + static_cast<std::ptrdiff_t>(row));
    wholeFile_ = false;
}

void LinkRows::clear() {
    wholeFile_ = false;
    spans_.clear();
    block_.clear();
}

void LinkRows::fileLineRemoved(long long fileLine) {
    for (Span& s : spans_)
        if (s.fileLine > fileLine)
            --s.fileLine;
}

void LinkRows::eraseWithFileLine(std::size_t row) {
    const long long line = fileLine(row);
    const bool whole = wholeFile_;
    erase(row);
    if (line >= 0)
        fileLineRemoved(line);
    wholeFile_ = whole && line >= 0;
}

} // namespace limvar
