// What an interrupted check keeps for `limvar check --resume`: the answers
// it had, each with the line it was for, in a file beside the list.
#pragma once

#include "care/link_fetcher.h"

#include <string>
#include <vector>

namespace limvar {

struct SavedAnswer {
    long long index; // the line's index among the file's lines
    std::string line;
    FetchOutcome outcome;
};

// Replaces the state file at name with these answers (a link standing at
// the name is replaced, never followed).
void saveCheckState(const std::string& name, const std::vector<SavedAnswer>& answers);

// The answers of the state file at name; none when there is none. A file
// that is not one of ours is an error.
std::vector<SavedAnswer> loadCheckState(const std::string& name);

void removeCheckState(const std::string& name);

} // namespace limvar
