// Copies of the list file: the backup "Murvik.bak" made before a delete, and
// the copies named by the time of day. Each copy first removes what killed
// writers left beside the list: their temporary files for the list, its
// backup and the dated copies (see removeLeftTemporaries).
#pragma once

#include "platform/files/file_access.h"
#include "platform/system/clock.h"

#include <string>
#include <string_view>

namespace limvar {

inline constexpr const char* kBackupFileName = "Murvik.bak";

// Day of the month, hour, minute and second without leading zeros, then
// ".txt": 14:05:09 on the 3rd gives "31459.txt".
std::string datedCopyName(const LocalTime& t);

// The name of the n-th copy made in one second (n from 1): datedCopyName's,
// then "31459-2.txt", "31459-3.txt", ...
std::string datedCopyName(const LocalTime& t, int n);

// Whether name is that of a dated copy: digits, or digits, "-" and digits,
// then ".txt" in any case.
bool isDatedCopyName(std::string_view name);

// Whether the program writes a file of this name beside the list: the list
// itself and its backup (in any letter case) and the dated copies, "-n"
// ones included (".txt" in any case).
bool isListFolderFileName(std::string_view name);

// Copies the list file to name (matched without regard to case), replacing
// what stood there atomically.
void copyListFile(const std::string& name);

// Copies the list file to the first name of the copies made at t
// (datedCopyName(t, n)) at which nothing stands, and gives back that name:
// it replaces nothing, and no other writer takes the same name meanwhile
// (see writeCopyAtFreeName).
std::string copyListFileToNewDatedName(const LocalTime& t);

// Gives the copy named name (matched as above) the whole of the list file
// held open, replacing what stood there atomically.
void writeListCopy(const std::string& name, ExclusiveFile& list);

// Makes the backup named name (matched as above) as writeListCopy does, or,
// where it leaves the backup the same, gives the list file held open that
// name as well (see linkHeldFileAs), which copies nothing: the list file must
// then be rewritten under its own name before it is let go.
void writeListBackup(const std::string& name, ExclusiveFile& list);

} // namespace limvar
