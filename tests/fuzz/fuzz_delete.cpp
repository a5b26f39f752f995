// Removing one line, as "Удалить запись" does: the list is read from any
// file, one of its lines is chosen, and the file without it is held against
// the plain reference. A line that no longer holds the bytes the list shows
// is not removed.
//
// Input: two bytes for the line's index, one whose lowest bit asks for the
// line's bytes with one more byte (a line changed elsewhere), then the file.
#include "links/list_file.h"
#include "links/list_file_write.h"
#include "tests/fuzz/reference_edits.h"
#include "tests/support/list_lines.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* input, std::size_t size) {
    if (size < 3)
        return 0;
    const std::size_t index = std::size_t{input[0]} | std::size_t{input[1]} << 8;
    const bool changed = input[2] & 1;
    const std::string_view data(reinterpret_cast<const char*>(input) + 3, size - 3);

    const std::vector<std::string> shown = limvar::splitListLines(data).lines;
    const std::vector<ReferenceSpan> spans = referenceSpans(data);
    check(shown.size() == spans.size());
    // A line past the end: the list holds as many lines as the file.
    const std::string bytes = index < shown.size() ? shown[index] + (changed ? "x" : "") : "x";
    const std::optional<std::string> after =
        limvar::withoutLine(data, static_cast<long long>(index), bytes);
    if (index >= shown.size() || changed) {
        check(!after);
        return 0;
    }
    check(after.has_value());
    check(*after == referenceRemove(data, spans[index]));
    // Exactly that line went; the others stay, in order, and so does what
    // follows the Ctrl-Z.
    std::vector<std::string> lines = referenceLines(data);
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(index));
    check(referenceLines(*after) == lines);
    check(after->substr(referenceReadableSize(*after)) == data.substr(referenceReadableSize(data)));
    return 0;
}
