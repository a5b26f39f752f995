// What a changing subcommand says of the step before its change.
#pragma once

#include "cli/console.h"

namespace limvar {

// Makes the dated copy before a change (edits/list_change.h) and says so on
// the console's output ("Сохранено в 31459.txt"); nothing when there is no
// list file yet. Throws when the copy cannot be made, so that nothing is
// changed without it.
void copyBeforeChangeSaying(Console& console);

} // namespace limvar
