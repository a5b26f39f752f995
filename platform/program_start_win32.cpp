/*
 * Finds a program by name and starts it on Windows, where any regular file counts. findProgram
 * takes a name with a folder or drive part as given. Otherwise it tries the current directory, the
 * executable's folder and each non-empty PATH element in order. startProgram hands the result to
 * spawnDetached.
 */
#include "platform/program_start.h"

#include "platform/file_access.h"
#include "platform/process.h"
#include "platform/program_folder.h"
#include "platform/wide_text_win32.h"

#include <vector>
#include <windows.h>

namespace limvar {

namespace {

std::string joined(const std::string& folder, const std::string& name) {
    char last = folder.back();
    return last == '\\' || last == '/' ? folder + name : folder + "\\" + name;
}

std::vector<std::string> pathFolders() {
    std::vector<std::string> folders;
    DWORD n = GetEnvironmentVariableW(L"PATH", nullptr, 0);
    if (n == 0)
        return folders;
    std::wstring path(n, L'\0');
    path.resize(GetEnvironmentVariableW(L"PATH", path.data(), n));
    std::string rest = narrow(path.c_str());
    std::size_t start = 0;
    // The <= bound also visits the element after a trailing ';'; empty elements are skipped below.
    while (start <= rest.size()) {
        std::size_t end = rest.find(';', start);
        if (end == std::string::npos)
            end = rest.size();
        std::string folder = rest.substr(start, end - start);
        // Quotes around an element are taken off: "C:\tools" becomes C:\tools.
        if (folder.size() >= 2 && folder.front() == '"' && folder.back() == '"')
            folder = folder.substr(1, folder.size() - 2);
        if (!folder.empty())
            folders.push_back(folder);
        start = end + 1;
    }
    return folders;
}

std::string inCurrentDirectory(const std::string& name) {
    DWORD n = GetCurrentDirectoryW(0, nullptr);
    std::wstring cwd(n, L'\0');
    cwd.resize(GetCurrentDirectoryW(n, cwd.data()));
    // A failed call gives 0, which leaves cwd empty and returns the bare name.
    return cwd.empty() ? name : joined(narrow(cwd.c_str()), name);
}

bool isFile(const std::string& path) {
    return entryKind(path) == EntryKind::File;
}

} // namespace

std::string findProgram(const std::string& name) {
    if (name.empty())
        return {};
    // A backslash, slash or colon marks a folder or drive part, as in dir\name or C:name. Such a
    // name is only checked, never searched for.
    if (name.find_first_of("\\/:") != std::string::npos)
        return isFile(name) ? name : std::string();
    if (isFile(name))
        return inCurrentDirectory(resolveName(name)); // the name as it stands on disk
    std::string own = programFolder();
    if (!own.empty() && isFile(joined(own, name)))
        return joined(own, name);
    for (const std::string& folder : pathFolders()) {
        std::string candidate = joined(folder, name);
        if (isFile(candidate))
            return candidate;
    }
    return {};
}

bool startProgram(const std::string& name) {
    std::string file = findProgram(name);
    return !file.empty() && spawnDetached({file});
}

} // namespace limvar
