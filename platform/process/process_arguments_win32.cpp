/*
 * Ignores argc and argv and reads the wide command line from Windows, converting it to UTF-8 with
 * narrow. The console questions go through GetConsoleMode and the screen buffer of standard error.
 */
#include "platform/process/process_arguments.h"

#include "platform/system/wide_text_win32.h"

#include <shellapi.h>
#include <windows.h>

namespace limvar {

std::string commandLineArguments(int, char**) {
    const wchar_t* p = GetCommandLineW();
    // The program's path is the first word: quoted, or up to the first blank.
    if (*p == L'"') {
        // A quoted first word ends at the next quote, with no backslash escapes. An unclosed quote
        // leaves p at the terminator, so no arguments follow.
        ++p;
        while (*p && *p != L'"')
            ++p;
        if (*p == L'"')
            ++p;
    } else {
        while (*p && *p != L' ' && *p != L'\t')
            ++p;
    }
    while (*p == L' ' || *p == L'\t')
        ++p;
    return narrow(p);
}

std::vector<std::string> commandLineWords(int, char**) {
    int n = 0;
    LPWSTR* words = CommandLineToArgvW(GetCommandLineW(), &n);
    std::vector<std::string> utf8;
    for (int i = 1; words && i < n; ++i)
        utf8.push_back(narrow(words[i]));
    LocalFree(words);
    return utf8;
}

bool outputIsTerminal() {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

bool errorIsTerminal() {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

std::size_t errorTerminalColumns() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_ERROR_HANDLE), &info) ||
        info.srWindow.Right < info.srWindow.Left)
        return 80;
    // The width comes from the visible window, not the buffer: Left 0 and Right 79 give 80
    // columns.
    return static_cast<std::size_t>(info.srWindow.Right - info.srWindow.Left + 1);
}

} // namespace limvar
