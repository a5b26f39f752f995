// `cmd /c limvar WORDS` as a user types it in cmd (Windows only): the build
// folder first on PATH, so that cmd finds limvar.com before limvar.exe;
// what it prints (standard output and error together) and its exit status.
// Also any other command line, run as a program starts it.
#pragma once

#include "platform/system/wide_text_win32.h"

#include <string>
#include <windows.h>

struct CmdRun {
    DWORD status = 99;
    std::string output; // standard output and error together
};

// Runs a command line with input as its standard input (the test's own when
// none) and hands back what it wrote on its standard output, and on its
// standard error too where errorsToo (else that goes to the test's).
inline CmdRun runCommandLine(std::wstring line, HANDLE input = nullptr, bool errorsToo = true) {
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    HANDLE read = nullptr, write = nullptr;
    CreatePipe(&read, &write, &sa, 0);
    SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = write;
    si.hStdError = errorsToo ? write : GetStdHandle(STD_ERROR_HANDLE);
    si.hStdInput = input ? input : GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION pi{};
    CmdRun ran;
    const BOOL started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE,
                                        CREATE_NO_WINDOW, nullptr, nullptr, &si, &pi);
    CloseHandle(write);
    if (!started) {
        CloseHandle(read);
        return ran;
    }
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(read, buffer, sizeof buffer, &got, nullptr) && got > 0)
        ran.output.append(buffer, got);
    CloseHandle(read);
    WaitForSingleObject(pi.hProcess, INFINITE);
    GetExitCodeProcess(pi.hProcess, &ran.status);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return ran;
}

// Runs `cmd /c limvar WORDS` in the current folder.
inline CmdRun runInCmd(const std::string& words) {
    std::wstring path = limvar::widen(std::string(LIMVAR_CONSOLE_FOLDER)) + L";";
    wchar_t old[32767];
    const DWORD n = GetEnvironmentVariableW(L"PATH", old, 32767);
    path += std::wstring(old, n);
    SetEnvironmentVariableW(L"PATH", path.c_str());
    CmdRun ran = runCommandLine(L"cmd.exe /c limvar " + limvar::widen(words));
    SetEnvironmentVariableW(L"PATH", std::wstring(old, n).c_str());
    return ran;
}
