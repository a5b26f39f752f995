// Copies of the list file: the backup "Murvik.bak" made before a delete, and
// the copies named by the time of day.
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

// Copies the list file to name (matched without regard to case), replacing
// what stood there atomically.
void copyListFile(const std::string& name);

// Gives the copy named name (matched as above) the whole of the list file
// held open, replacing what stood there atomically.
void writeListCopy(const std::string& name, ExclusiveFile& list);

// Makes the backup named name (matched as above) as writeListCopy does, or,
// where it leaves the backup the same, gives the list file held open that
// name as well (see linkHeldFileAs), which copies nothing: the list file must
// then be rewritten under its own name before it is let go.
void writeListBackup(const std::string& name, ExclusiveFile& list);

} // namespace limvar
