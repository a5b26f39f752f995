/*
 * Builds one Windows command line from UTF-8 arguments, each quoted so the C run time splits it
 * back into the same words. CreateProcessW starts it without waiting, and both returned handles
 * are closed at once.
 */
#include "platform/process/process.h"

#include "platform/system/wide_text_win32.h"

#include <windows.h>

namespace limvar {

namespace {

// Quotes one argument the way the C run time splits a command line.
std::wstring quoted(const std::wstring& arg) {
    if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos)
        return arg;
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes matter only before a quote. There they double and one more escapes the
        // quote, so one backslash then a quote becomes three backslashes and the quote.
        out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    // Trailing backslashes are doubled so the closing quote added next is not escaped.
    out.append(backslashes * 2, L'\\');
    return out + L"\"";
}
} // namespace

bool spawnDetached(const std::vector<std::string>& args) {
    if (args.empty())
        return false;
    std::wstring commandLine;
    try {
        for (const std::string& a : args) {
            if (!commandLine.empty())
                commandLine += L' ';
            commandLine += quoted(widen(a));
        }
    } catch (const IoError&) {
        return false; // an argument that is no UTF-8 starts nothing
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
