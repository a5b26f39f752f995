// Looks at and works the running Windows program's window from outside,
// through the Win32 API, as a test's eyes and hands: one command a run.
//   win32_probe wait                   until the window is there
//   win32_probe text NAME              prints the control's text (UTF-8)
//   win32_probe settext NAME TEXT      WM_SETTEXT
//   win32_probe click NAME             BM_CLICK
//   win32_probe line N                 prints the screen point in line N
//   win32_probe where NAME             prints the screen point in the control
//   win32_probe gone                   until the window is gone
//   win32_probe click-holding NAME FILE
//                                      BM_CLICK while FILE is open in a
//                                      reader that lets nobody remove it;
//                                      prints the error box's title, its
//                                      text and "icon" when it shows one,
//                                      then presses its OK
//   win32_probe start-painted PROGRAM  starts PROGRAM in the current folder,
//                                      prints the milliseconds until its
//                                      window and count line are painted,
//                                      and closes it
// The control names are those of form/layout.h; a control's identifier is
// its place in that table plus 100, as the window gives it.
#include "form/layout.h"
#include "links/codepage.h"

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>
#include <windows.h>

namespace {

HWND mainWindow() {
    return FindWindowW(L"TForm1", nullptr);
}

HWND child(HWND window, const char* name) {
    for (std::size_t i = 0; i < std::size(layout::kControls); ++i)
        if (layout::kControls[i].name == name)
            return GetDlgItem(window, static_cast<int>(100 + i));
    return nullptr;
}

void printPoint(HWND hwnd, RECT r) {
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(hwnd, &p);
    std::printf("%ld %ld\n", p.x, p.y);
}

// Waits for the window to be there (or gone), trying every 50 ms for at
// most a minute: the caller's own time limit is the real bound.
bool waitFor(bool present) {
    for (int i = 0; i < 1200; ++i) {
        if ((mainWindow() != nullptr) == present)
            return true;
        Sleep(50);
    }
    return false;
}

// A visible top-level window of the class in the process, or nothing.
HWND visibleWindow(DWORD process, const wchar_t* className) {
    struct Search {
        DWORD process;
        const wchar_t* className;
        HWND found;
    } search{process, className, nullptr};
    EnumWindows(
        [](HWND hwnd, LPARAM into) -> BOOL {
            auto* s = reinterpret_cast<Search*>(into);
            DWORD process = 0;
            GetWindowThreadProcessId(hwnd, &process);
            wchar_t name[16] = {};
            GetClassNameW(hwnd, name, static_cast<int>(std::size(name)));
            if (process != s->process || std::wcscmp(name, s->className) != 0 ||
                !IsWindowVisible(hwnd))
                return TRUE;
            s->found = hwnd;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The program's message box, or nothing.
HWND messageBox(HWND window) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    return visibleWindow(process, L"#32770");
}

std::string textOf(HWND hwnd) {
    wchar_t buffer[4096] = {};
    // GetWindowTextW would give another process's EDIT its caption at
    // creation, not its text.
    SendMessageW(hwnd, WM_GETTEXT, std::size(buffer), reinterpret_cast<LPARAM>(buffer));
    return limvar::utf16ToUtf8(reinterpret_cast<const char16_t*>(buffer));
}

// Prints the box's title, its text and whether it shows an icon, one to a
// line, and presses OK.
void readAndClose(HWND box) {
    std::string text;
    bool icon = false;
    for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        wchar_t name[16] = {};
        GetClassNameW(c, name, static_cast<int>(std::size(name)));
        if (_wcsicmp(name, L"Static") != 0)
            continue;
        if ((GetWindowLongW(c, GWL_STYLE) & SS_TYPEMASK) == SS_ICON)
            icon = SendMessageW(c, STM_GETICON, 0, 0) != 0;
        else if (const std::string t = textOf(c); !t.empty())
            text = t;
    }
    std::printf("%s\n%s\n%s\n", textOf(box).c_str(), text.c_str(), icon ? "icon" : "no icon");
    std::fflush(stdout);
    SendMessageW(box, WM_COMMAND, IDOK, 0);
}

// Shown, with the count line written and nothing of the window, the count
// line or the list left to paint.
bool painted(HWND window) {
    HWND count = child(window, "Label2");
    if (!count || GetWindowTextLengthW(count) == 0)
        return false;
    for (HWND part : {window, count, child(window, "ListBox1")})
        if (GetUpdateRect(part, nullptr, FALSE))
            return false;
    return true;
}

// Starts the program in the current folder; prints the milliseconds from
// the start until its window is painted, then closes it.
int startPainted(const wchar_t* program) {
    std::wstring commandLine = L"\"" + std::wstring(program) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    LARGE_INTEGER frequency, begin, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&begin);
    if (!CreateProcessW(program, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &started))
        return 1;
    HWND window = nullptr;
    // Looked at every millisecond, for at most a minute: the caller's own
    // time limit is the real bound.
    for (int i = 0; i < 60'000 && !(window && painted(window)); ++i) {
        if (WaitForSingleObject(started.hProcess, 1) == WAIT_OBJECT_0)
            break;
        window = visibleWindow(started.dwProcessId, L"TForm1");
    }
    QueryPerformanceCounter(&end);
    const bool done = window && painted(window);
    if (done)
        std::printf("%.1f\n", 1000.0 * static_cast<double>(end.QuadPart - begin.QuadPart) /
                                  static_cast<double>(frequency.QuadPart));
    if (window)
        PostMessageW(window, WM_CLOSE, 0, 0);
    WaitForSingleObject(started.hProcess, 60'000);
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    return done ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    const std::string command = argv[1];
    if (command == "start-painted" && argc > 2) {
        // The path as the system passed it, not through the ANSI code page.
        int count = 0;
        wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
        const int status = wide && count > 2 ? startPainted(wide[2]) : 1;
        LocalFree(wide);
        return status;
    }
    if (command == "wait")
        return waitFor(true) ? 0 : 1;
    if (command == "gone")
        return waitFor(false) ? 0 : 1;
    HWND window = mainWindow();
    if (!window || argc < 3) {
        std::fprintf(stderr, "no window\n");
        return 1;
    }
    if (command == "line") {
        HWND list = child(window, "ListBox1");
        RECT r{};
        if (SendMessageW(list, LB_GETITEMRECT, std::strtoul(argv[2], nullptr, 10),
                         reinterpret_cast<LPARAM>(&r)) == LB_ERR)
            return 1;
        printPoint(list, r);
        return 0;
    }
    HWND control = child(window, argv[2]);
    if (!control) {
        std::fprintf(stderr, "no control %s\n", argv[2]);
        return 1;
    }
    if (command == "text") {
        std::printf("%s\n", textOf(control).c_str());
        return 0;
    }
    if (command == "click-holding" && argc > 3) {
        HANDLE reader = CreateFileA(argv[3], GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (reader == INVALID_HANDLE_VALUE)
            return 1;
        // Posted: the click's handler stays in the box until it is closed.
        PostMessageW(control, BM_CLICK, 0, 0);
        HWND box = nullptr;
        for (int i = 0; i < 1200 && !(box = messageBox(window)); ++i)
            Sleep(50);
        if (box)
            readAndClose(box);
        CloseHandle(reader);
        return box ? 0 : 1;
    }
    if (command == "settext" && argc > 3) {
        // The text as the system passed it, not through the ANSI code page.
        int count = 0;
        wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
        if (!wide || count < 4)
            return 1;
        SendMessageW(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide[3]));
        LocalFree(wide);
        return 0;
    }
    if (command == "click") {
        SendMessageW(control, BM_CLICK, 0, 0);
        return 0;
    }
    if (command == "where") {
        RECT r;
        GetClientRect(control, &r);
        printPoint(control, r);
        return 0;
    }
    return 2;
}
