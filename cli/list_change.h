// What every subcommand that changes the list does around its change: one
// dated copy of the list first, as "Сделать BAK" makes it, and the list's
// name and lines for its report. The change itself is the core's:
// links/list_file_write.h (appendListLines, changeListLines), under the
// list's lock, atomic, every other line kept byte for byte; a text becomes a
// list line through links/line_from_text.h.
#pragma once

#include "cli/console.h"

#include <string>

namespace limvar {

// Copies the list file to the name of the time of day and says so on the
// console's output ("Сохранено в 31459.txt"); nothing when there is no
// list file yet. Throws when the copy cannot be made ("Не удалось сохранить
// в 31459.txt"), so that nothing is changed without it.
void copyBeforeChange(Console& console);

// The list file's name as it stands in the folder (any case of Murvik.txt).
std::string listFileName();

} // namespace limvar
