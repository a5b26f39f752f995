#include "platform/process/search_path.h"

#include "platform/system/wide_text_win32.h"

#include <windows.h>

namespace limvar {

namespace {

bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

// "C:\bin", "C:/bin", "\\server\share": a folder that names its drive and
// starts at its root. "bin", ".", "\bin" (the current drive's) and "C:bin"
// (the current folder of drive C) all depend on where the program stands.
bool isFullyQualified(std::string_view folder) {
    const bool drive =
        folder.size() >= 3 &&
        ((folder[0] >= 'A' && folder[0] <= 'Z') || (folder[0] >= 'a' && folder[0] <= 'z')) &&
        folder[1] == ':' && isSeparator(folder[2]);
    const bool share = folder.size() >= 3 && isSeparator(folder[0]) && isSeparator(folder[1]);
    return drive || share;
}

} // namespace

std::string joinedPath(const std::string& folder, const std::string& name) {
    return isSeparator(folder.back()) ? folder + name : folder + "\\" + name;
}

std::optional<std::string> absoluteFolder(std::string_view element) {
    if (element.size() >= 2 && element.front() == '"' && element.back() == '"')
        element = element.substr(1, element.size() - 2);
    if (!isFullyQualified(element))
        return std::nullopt;
    return std::string(element);
}

std::vector<std::string> pathFolders() {
    DWORD n = GetEnvironmentVariableW(L"PATH", nullptr, 0);
    if (n == 0)
        return {};
    std::wstring path(n, L'\0');
    path.resize(GetEnvironmentVariableW(L"PATH", path.data(), n));
    return absoluteFolders(narrow(path.c_str()));
}

} // namespace limvar
