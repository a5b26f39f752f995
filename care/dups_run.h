// `limvar dups`: the groups of lines that name the same page
// (care/duplicates.h), and with --apply the later lines of each group of
// the same line or the same address that add nothing removed, the first
// kept; with --join the words of the others go into the first line.
#pragma once

#include "platform/process/exit_status.h"

#include <functional>
#include <ostream>

namespace limvar {

struct DupsOptions {
    bool apply = false;
    // With apply: the later lines of a group of the same address that say
    // what its first line does not are joined into it (" | " between), and
    // removed.
    bool join = false;
    // Called once before the list is changed: the dated copy.
    std::function<void()> beforeChange;
};

// Prints each group (its level and file line numbers, then its lines, and
// the lines that need a person) and a summary. A later line of a group of
// the same line or address adds nothing when it is the same as an earlier
// line of the group, or when its description (what follows its first space),
// without spaces and tabs at its ends, is empty or stands, byte for byte, in
// the first line's description: apply removes those. A later line that says
// more needs a person: apply leaves it, join adds its description to the
// first line and removes it. A line is removed only while it, and the line
// that holds its words, still hold the bytes they were read with. Returns
// kExitDone when no group was found, kExitNothing when some were (and,
// with apply, removed).
int runDups(const DupsOptions& options, std::ostream& out);

} // namespace limvar
