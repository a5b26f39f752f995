#include "platform/process/command_line.h"

#include "platform/system/wide_text_win32.h"

#include <windows.h>

namespace limvar {

std::string commandLineArguments(int, char**) {
    const wchar_t* p = GetCommandLineW();
    // The program's path is the first word: quoted, or up to the first blank.
    if (*p == L'"') {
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

} // namespace limvar
