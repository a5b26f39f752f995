// What an interrupted check keeps for `limvar check --resume`: the answers
// it had, each with the line it was for, in a file beside the list.
#pragma once

#include "care/link_fetcher.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace limvar {

struct SavedAnswer {
    long long index; // the line's index among the file's lines
    std::string line;
    FetchOutcome outcome;
};

struct CheckState {
    std::vector<SavedAnswer> answers;
    // Records that are not what a check writes (an address that is not
    // http:// or https://, holds a control byte or is longer than a
    // redirect's target may be, a damaged field): left out, their links
    // asked again.
    std::size_t ignored = 0;
};

// Replaces the state file at name with these answers (a link standing at
// the name is replaced, never followed).
void saveCheckState(const std::string& name, const std::vector<SavedAnswer>& answers);

// The answers of the state file at name; none when there is none. A file
// that does not start as ours is an error.
CheckState loadCheckState(const std::string& name);

void removeCheckState(const std::string& name);

// The fields of a record, shared with the memory of past checks
// (care/check_memory.h): bytes as lower-case hex digits and back (nothing
// when the field is not that), a number of decimal digits (not negative),
// the status of a web link by its name, a record's fields between its tabs.
std::string hexField(std::string_view bytes);
std::optional<std::string> unhexField(std::string_view text);
std::optional<long long> numberField(std::string_view text);
std::optional<LinkStatus> statusNamed(std::string_view name);
std::vector<std::string_view> tabFields(std::string_view row);

} // namespace limvar
