// Which file a name stands for, to tell whether a write went into the same
// file or put a new one at the name. MinGW's stat reports no inode, so on
// Windows the volume and file index come from the system.
#pragma once

#include "tests/support/temp_dir.h"

#include <cstdint>
#include <string>
#include <utility>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

using FileIdentity = std::pair<std::uint64_t, std::uint64_t>;

inline FileIdentity fileIdentity(const std::string& name) {
#ifdef _WIN32
    HANDLE h =
        CreateFileW(fsPath(name).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = h != INVALID_HANDLE_VALUE && GetFileInformationByHandle(h, &info);
    if (h != INVALID_HANDLE_VALUE)
        CloseHandle(h);
    if (!known)
        return {0, 0};
    return {info.dwVolumeSerialNumber,
            (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
#else
    struct stat st {};
    if (stat(name.c_str(), &st) != 0)
        return {0, 0};
    return {st.st_dev, st.st_ino};
#endif
}
