/*
 * Starts a program on Windows from UTF-8 words. Each word is converted to UTF-16, quoted for the C
 * run time's splitting rules and joined by spaces. CreateProcessW then runs the line with a shown
 * window and without waiting.
 */
#include "platform/process.h"

#include <windows.h>

namespace limvar {

namespace {
std::wstring wide(const std::string& utf8) {
    // The first call measures the UTF-16 length and the second fills exactly that many units. An
    // empty input measures 0 and gives an empty string.
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring w(n, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), w.data(), n);
    return w;
}

// Quotes one argument the way the C run time splits a command line.
std::wstring quoted(const std::wstring& arg) {
    // An empty argument is quoted too, as "", so it stays a word of its own.
    if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos)
        return arg;
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, L'\\');
    return out + L"\"";
}
} // namespace

bool spawnDetached(const std::vector<std::string>& args) {
    if (args.empty())
        return false;
    std::wstring commandLine;
    for (const std::string& a : args) {
        if (!commandLine.empty())
            commandLine += L' ';
        commandLine += quoted(wide(a));
    }
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &si, &pi))
        return false;
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return true;
}

} // namespace limvar
