#include "links/list_own_files.h"

#include "links/list_copies.h"
#include "links/list_file.h"
#include "platform/files/file_access.h"
#include "platform/system/ascii_case.h"

#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

namespace limvar {

namespace {

// The file a name in the list's folder stands for, by the name alone.
std::optional<ListOwnFile> ownFileNamed(std::string name) {
#ifdef _WIN32
    // Windows reads "Murvik.txt." and "Murvik.txt " as Murvik.txt, and
    // "Murvik.txt:x" as a stream of it.
    name = name.substr(0, name.find(':'));
    while (!name.empty() && (name.back() == '.' || name.back() == ' '))
        name.pop_back();
#endif
    name = asciiLowerCase(name);
    if (name == asciiLowerCase(kListFileName))
        return ListOwnFile::List;
    if (name == asciiLowerCase(kBackupFileName))
        return ListOwnFile::Backup;
    if (isDatedCopyName(name))
        return ListOwnFile::DatedCopy;
    return std::nullopt;
}

// The names of the current folder that are the list's files: the list's
// and the backup's, and those of its entries as far as it can be listed (a
// folder may be entered but not read).
std::vector<std::string> ownFileNames() {
    std::vector<std::string> names = {listFilePath(), resolveName(kBackupFileName)};
    std::error_code error;
    const std::filesystem::directory_iterator end;
    for (std::filesystem::directory_iterator entry(".", error); !error && entry != end;
         entry.increment(error)) {
#ifdef _WIN32
        const std::u8string utf8 = entry->path().filename().u8string();
        std::string name(utf8.begin(), utf8.end());
#else
        std::string name = entry->path().filename().string();
#endif
        if (ownFileNamed(name))
            names.push_back(std::move(name));
    }
    return names;
}

} // namespace

std::optional<ListOwnFile> listOwnFileAt(const std::string& name) {
#ifdef _WIN32
    const std::size_t slash = name.find_last_of("\\/");
#else
    const std::size_t slash = name.find_last_of('/');
#endif
    const std::string folder = slash == std::string::npos ? "." : name.substr(0, slash + 1);
    const std::optional<ListOwnFile> byName =
        ownFileNamed(slash == std::string::npos ? name : name.substr(slash + 1));
    const std::optional<FileId> here = fileIdAt(".");
    if (byName && here && fileIdAt(folder) == here)
        return byName;
    const std::optional<FileId> file = fileIdAt(name);
    if (!file)
        return std::nullopt;
    for (const std::string& ownName : ownFileNames())
        if (const std::optional<ListOwnFile> own = ownFileNamed(ownName);
            own && fileIdAt(ownName) == file)
            return own;
    return std::nullopt;
}

const char* listOwnFileWords(ListOwnFile file) {
    switch (file) {
    case ListOwnFile::List:
        return "the list";
    case ListOwnFile::Backup:
        return "the list's backup";
    case ListOwnFile::DatedCopy:
        break;
    }
    return "a dated copy of the list";
}

} // namespace limvar
