// limvar.com, the Windows program's console twin beside limvar.exe: `cmd`
// prefers it for `limvar ...`, waits for it, shows what it prints and gets
// its exit status, which a GUI program cannot give. The subcommands,
// "--help" and "--version" run here; any other start is the window's, so
// limvar.exe is started with the same arguments and this ends.
#include "cli/command_line.h"
#include "platform/process/process_arguments.h"
#include "platform/process/program_folder.h"
#include "platform/system/wide_text_win32.h"

#include <cstdio>
#include <string>
#include <windows.h>

namespace {

// The window: limvar.exe beside this program, the same arguments, not
// waited for (as when limvar.exe is started itself).
int startWindow() {
    std::wstring exe = limvar::widen(limvar::programFolder() + "\\limvar.exe");
    std::wstring line =
        L"\"" + exe + L"\" " + limvar::widen(limvar::commandLineArguments(0, nullptr));
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                        &pi)) {
        std::fputs("limvar: cannot start limvar.exe beside limvar.com\n", stderr);
        return 2;
    }
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return 0;
}

// The console shows UTF-8 while this runs, and what it showed before after.
class Utf8Console {
public:
    Utf8Console() : old_(GetConsoleOutputCP()) { SetConsoleOutputCP(CP_UTF8); }
    ~Utf8Console() {
        if (old_ != 0)
            SetConsoleOutputCP(old_);
    }
    Utf8Console(const Utf8Console&) = delete;
    Utf8Console& operator=(const Utf8Console&) = delete;

private:
    UINT old_;
};

} // namespace

int main(int argc, char** argv) {
    int status = 0;
    bool window = false;
    {
        Utf8Console console;
        const limvar::WindowStart start = limvar::startFromCommandLine(argc, argv);
        window = !start.exitStatus;
        status = start.exitStatus.value_or(0);
    }
    return window ? startWindow() : status;
}
