#include "links/link_rows.h"

namespace limvar {

void LinkRows::insert(std::size_t row, std::string_view bytes, long long fileLine) {
    const std::size_t offset = block_.size();
    block_.append(bytes);
    spans_.insert(spans_.begin() + static_cast<std::ptrdiff_t>(row),
                  Span{offset, bytes.size(), fileLine});
}

void LinkRows::erase(std::size_t row) {
    spans_.erase(spans_.begin() + static_cast<std::ptrdiff_t>(row));
}

void LinkRows::clear() {
    spans_.clear();
    block_.clear();
}

void LinkRows::fileLineRemoved(long long fileLine) {
    for (Span& s : spans_)
        if (s.fileLine > fileLine)
            --s.fileLine;
}

} // namespace limvar
