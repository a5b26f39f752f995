// Changing chosen lines of the list file at once (replacing some, removing
// others), as the command line's --apply does: under the writer's lock,
// after a dated copy of the list, as one atomic rewrite that keeps every
// other byte of the file as it was, line ends included.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace limvar {

struct LineEdit {
    long long index;                        // among the file's lines
    std::string expected;                   // the bytes the line must still hold
    std::optional<std::string> replacement; // none: the line goes, with its line end
};

struct EditOutcome {
    std::string copyName;           // the dated copy made; empty when nothing was written
    std::vector<long long> applied; // the indexes changed
    std::vector<long long>
        notThere; // lines that no longer hold what was expected: left as they are
};

// Applies the edits that still fit the file. Nothing is written (and no copy
// made) when none does. IoError on failure, with the file as it was.
EditOutcome editListLines(std::span<const LineEdit> edits);

// The new content of data with the edits applied; the indexes of those that
// fit in applied, the others in notThere.
std::string withEdits(std::string_view data, std::span<const LineEdit> edits, EditOutcome& outcome);

} // namespace limvar
