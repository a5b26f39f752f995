// `limvar dups`: the groups of lines that name the same page
// (care/duplicates.h), and with --apply the later lines of each group of
// the same line or the same address removed, the first kept.
#pragma once

#include <functional>
#include <ostream>

namespace limvar {

struct DupsOptions {
    bool apply = false;
    // Called once before the list is changed: the dated copy.
    std::function<void()> beforeChange;
};

// Prints each group (its level and file line numbers, then its lines) and a
// summary. Returns 0 when no group was found, 1 when some were (and, with
// apply, removed).
int runDups(const DupsOptions& options, std::ostream& out);

} // namespace limvar
