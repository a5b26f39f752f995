// The Windows program: the subcommands, "--help" and "--version" on the
// console; otherwise the window over the form, in the current folder's list,
// until the window closes. "/1" among the arguments after the program's
// path starts it with an empty list.
#include "cli/command_line.h"
#include "form/texts.h"
#include "links/codepage.h"
#include "platform/process/process_arguments.h"
#include "win32/main_window.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    // Started as limvar.exe from a console (limvar.com is the one to use
    // there), a subcommand still shows its output in that console; output
    // sent to a file or a pipe comes through the handles it was given.
    if (GetStdHandle(STD_OUTPUT_HANDLE) == nullptr && AttachConsole(ATTACH_PARENT_PROCESS)) {
        std::freopen("CONOUT$", "w", stdout);
        std::freopen("CONOUT$", "w", stderr);
    }
    const limvar::WindowStart start = limvar::startFromCommandLine(argc, argv);
    if (!start.windowError.empty()) {
        const std::u16string text = limvar::utf8ToUtf16(start.windowError);
        const std::u16string title(texts::kTitle);
        MessageBoxW(nullptr, reinterpret_cast<const wchar_t*>(text.c_str()),
                    reinterpret_cast<const wchar_t*>(title.c_str()), MB_OK | MB_ICONERROR);
    }
    if (start.exitStatus)
        return *start.exitStatus;
    Win32Form1 form(limvar::commandLineArguments(argc, argv));
    form.quitOnDestroy = true;
    form.showCentred();
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0)
        form.processMessage(msg);
    return static_cast<int>(msg.wParam);
}
