/*
 * The Windows side of finding and starting a program: any regular file counts and is handed
 * straight to spawnDetached.
 */
#include "platform/process/program_start_side.h"

#include "platform/files/file_access.h"
#include "platform/process/process.h"
#include "platform/process/search_path.h"
#include "platform/system/wide_text_win32.h"

#include <windows.h>

namespace limvar {

// "dir\name", "dir/name", "C:name".
bool namesAFolder(const std::string& name) {
    return name.find_first_of("\\/:") != std::string::npos;
}

bool isStartable(const std::string& path) {
    return entryKind(path) == EntryKind::File;
}

std::string inCurrentDirectory(const std::string& name) {
    // The first call gives the size with its terminator. The second gives the length without it,
    // or 0 on failure, which leaves the bare name.
    DWORD n = GetCurrentDirectoryW(0, nullptr);
    std::wstring cwd(n, L'\0');
    cwd.resize(GetCurrentDirectoryW(n, cwd.data()));
    return cwd.empty() ? name : joinedPath(narrow(cwd.c_str()), name);
}

bool startFound(const std::string& file) {
    return spawnDetached({file});
}

} // namespace limvar
