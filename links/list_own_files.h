// The list's own files, which no command's output may take the place of:
// the list, its backup and the dated copies, in the list's folder (the
// current one).
#pragma once

#include <optional>
#include <string>

namespace limvar {

enum class ListOwnFile { List, Backup, DatedCopy };

// Which of them a file written at name (a link there replaced, not
// followed) would replace or be: one of their names (Murvik.txt,
// Murvik.bak, the dated copies' names of links/list_copies.h, in any letter case) in the list's
// folder, reached by any path; or, whatever its name, one of those files itself (a symbolic link to
// it, a second name of it). None for any other name.
std::optional<ListOwnFile> listOwnFileAt(const std::string& name);

// What it is, in words: "the list", "the list's backup", "a dated copy of
// the list".
const char* listOwnFileWords(ListOwnFile file);

} // namespace limvar
