// What stands at a name, and the name a file has on disk in any letter case.
#include "platform/files/file_access.h"

#include "platform/system/io_error.h"
#include "platform/system/wide_text_win32.h"

#include <windows.h>

namespace limvar {

EntryKind entryKind(const std::string& name) {
    DWORD attrs;
    try {
        attrs = GetFileAttributesW(widen(name).c_str());
    } catch (const IoError&) {
        return EntryKind::Missing; // no UTF-8, so no name of anything
    }
    if (attrs == INVALID_FILE_ATTRIBUTES)
        return EntryKind::Missing;
    return (attrs & FILE_ATTRIBUTE_DIRECTORY) ? EntryKind::Directory : EntryKind::File;
}

// The file system matches names in any letter case; the name comes back as
// it stands on disk, as on the POSIX side.
std::string resolveName(const std::string& name) {
    if (name.find_first_of("*?") != std::string::npos)
        return name; // a pattern to FindFirstFileW, never a name here
    WIN32_FIND_DATAW found;
    HANDLE find;
    try {
        find = FindFirstFileW(widen(name).c_str(), &found);
    } catch (const IoError&) {
        return name;
    }
    if (find == INVALID_HANDLE_VALUE)
        return name;
    FindClose(find);
    const std::size_t slash = name.find_last_of("\\/:");
    const std::string folder =
        slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
    return folder + narrow(found.cFileName);
}

} // namespace limvar
