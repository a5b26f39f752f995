// Whether the tests run under Wine rather than on Windows: Wine's ntdll
// exports wine_get_version, Windows' does not. Only what Wine does
// differently from Windows is skipped on it.
#pragma once

#ifdef _WIN32
#include <windows.h>

inline bool underWine() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}
#else
inline bool underWine() {
    return false;
}
#endif
