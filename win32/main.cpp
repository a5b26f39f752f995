// The Windows program: the window over the form, in the current folder's
// list, until the window closes. "/1" among the arguments after the
// program's path starts it with an empty list.
#include "platform/process/command_line.h"
#include "win32/main_window.h"

int main(int argc, char** argv) {
    Win32Form1 form(limvar::commandLineArguments(argc, argv));
    form.quitOnDestroy = true;
    form.showCentred();
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0)
        form.processMessage(msg);
    return static_cast<int>(msg.wParam);
}
