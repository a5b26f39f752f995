// What a command that changes the list does around its change: one
// dated copy of the list first, as "Сделать BAK" makes it, and the list's
// name and lines for its report. The change itself is the core's:
// links/list_file_write.h (appendListLines, changeListLines), under the
// list's lock, atomic, every other line kept byte for byte; a text becomes a
// list line through links/line_from_text.h.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string>

namespace limvar {

// Copies the list file to the name of the time of day and gives that name
// ("31459.txt"); nothing, and an empty name, when there is no list file
// yet. A copy never replaces another: when that name is taken (a
// change earlier in the same second), the copy takes the next free one,
// "31459-2.txt", "31459-3.txt", ... (see copyListFileToNewDatedName), and
// gives that name. Throws when the copy cannot be made ("Не удалось
// сохранить в 31459.txt"), so that nothing is changed without it.
std::string copyBeforeChange();

struct AddedLines {
    std::size_t added = 0;   // new last lines
    std::size_t already = 0; // candidates the list held (or that came twice)
};

// Adds the lines of the texts offered (by the list's line rules, so up to a
// Ctrl-Z; empty lines are passed over) that the list lacks (the same bytes
// as no line of it, and each once), in their order, after beforeChange
// (the dated copy); nothing is copied or written when the list holds them
// all. Under the
// writer's lock that the append holds, the list is compared again when it
// changed since.
AddedLines addMissingLines(std::span<const std::string> offered,
                           const std::function<void()>& beforeChange);

// The list file's name as it stands in the folder (any case of Murvik.txt).
std::string listFileName();

} // namespace limvar
