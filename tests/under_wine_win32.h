// Whether the tests run under Wine rather than on Windows: Wine's ntdll
// exports wine_get_version, Windows' does not.
#pragma once

#include <windows.h>

inline bool underWine() {
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}
