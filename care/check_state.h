// What an interrupted check keeps for `limvar check --resume`: the answers
// it had, each with the line it was for, in a file beside the list.
#pragma once

#include "care/link_fetcher.h"

#include <cstddef>
#include <string>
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

} // namespace limvar
