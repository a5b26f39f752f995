// The Windows program's command line as `cmd` runs it: `limvar ...` finds
// limvar.com (the console twin) before limvar.exe, shows its output and
// gives its exit status.
#include "links/codepage.h"
#include "temp_dir.h"

#include "platform/system/wide_text_win32.h"
#include <gtest/gtest.h>

#include <windows.h>

namespace {

// The status starts at 99, so a process that never started reports 99 and not a false 0. Standard
// output and error share one pipe, so their text arrives interleaved in one string.
struct Ran {
    DWORD status = 99;
    std::string output; // standard output and error together
};

// Runs `cmd /c limvar WORDS` in the current folder, the build folder first
// on PATH.
Ran runInCmd(const std::string& words) {
    // The build's console folder goes first on PATH, so cmd finds that limvar before any installed
    // one. The old value is put back right after CreateProcessW, once the child holds its own copy
    // of the environment.
    std::wstring path = limvar::widen(std::string(LIMVAR_CONSOLE_FOLDER)) + L";";
    wchar_t old[32767];
    const DWORD n = GetEnvironmentVariableW(L"PATH", old, 32767);
    path += std::wstring(old, n);
    SetEnvironmentVariableW(L"PATH", path.c_str());
    // The pipe handles are made inheritable so the child can write to them. The read end is then
    // made non-inheritable, so that once this process closes its write copy, the child is the only
    // writer left.
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    HANDLE read = nullptr, write = nullptr;
    CreatePipe(&read, &write, &sa, 0);
    SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = write;
    si.hStdError = write;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    std::wstring line = L"cmd.exe /c limvar " + limvar::widen(words);
    PROCESS_INFORMATION pi{};
    Ran ran;
    const BOOL started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE,
                                        CREATE_NO_WINDOW, nullptr, nullptr, &si, &pi);
    // Without this close, ReadFile would never see the pipe end and would block after the child
    // exits.
    CloseHandle(write);
    SetEnvironmentVariableW(L"PATH", std::wstring(old, n).c_str());
    if (!started) {
        CloseHandle(read);
        return ran;
    }
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(read, buffer, sizeof buffer, &got, nullptr) && got > 0)
        ran.output.append(buffer, got);
    CloseHandle(read);
    // The wait comes after the reads: a child that fills the pipe would block forever if nobody
    // drained it first.
    WaitForSingleObject(pi.hProcess, INFINITE);
    GetExitCodeProcess(pi.hProcess, &ran.status);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return ran;
}

TEST(CmdCommandLine, SubcommandsPrintAndGiveTheirStatus) {
    TempDir dir;
    // The words go in as UTF-8 and are widened for the command line. The list file is then
    // expected in cp1251, with CR LF endings.
    Ran add = runInCmd("add http://a.b \xD0\x9F\xD1\x80\xD0\xB8\xD0\xBC\xD0\xB5\xD1\x80"); // Пример
    EXPECT_EQ(add.status, 0u) << add.output;
    EXPECT_NE(add.output.find("Added line 1"), std::string::npos) << add.output;
    EXPECT_EQ(readBytes("Murvik.txt"), cp1251Lines({"http://a.b Пример"}));

    const Ran list = runInCmd("list");
    EXPECT_EQ(list.status, 0u);
    // What the commands print ends its lines as Windows console programs'
    // do, with CR LF.
    EXPECT_EQ(list.output, "http://a.b Пример\r\n");
    EXPECT_EQ(runInCmd("count").output, "1\r\n");
    // A find with no match exits with 1, and an unknown option exits with 2.
    EXPECT_EQ(runInCmd("find zzz").status, 1u);

    const Ran unknown = runInCmd("--foo");
    EXPECT_EQ(unknown.status, 2u);
    EXPECT_EQ(unknown.output, "limvar: unknown option --foo (see limvar --help)\r\n");
}

TEST(CmdCommandLine, ImportExportAndMergeWork) {
    TempDir dir;
    // The fixture path is quoted so that a folder with spaces stays one argument to cmd.
    const Ran imported = runInCmd("import \"" + std::string(LIMVAR_FIXTURES) + "/chromium.html\"");
    EXPECT_EQ(imported.status, 0u) << imported.output;
    EXPECT_EQ(readBytes("Murvik.txt"),
              cp1251Lines({"https://ya.ru/ Яндекс [Панель закладок]",
                           "https://lenta.ru/?a=1&b=2 Лента [Панель закладок/Новости]",
                           "https://example.org/ Example №1 "}));
    EXPECT_EQ(runInCmd("export -o out.html").status, 0u);
    EXPECT_NE(
        readBytes("out.html").find("<DT><A HREF=\"https://ya.ru/\">Яндекс [Панель закладок]</A>"),
        std::string::npos);
    writeBytes("other.txt", cp1251Lines({"https://ya.ru/ Яндекс [Панель закладок]", "x y"}));
    const Ran merged = runInCmd("merge other.txt");
    EXPECT_EQ(merged.status, 0u) << merged.output;
    // Only the end of the list is checked here: it must close with the "x y" line and its CR LF.
    EXPECT_TRUE(readBytes("Murvik.txt").ends_with("x y\r\n"));
}

} // namespace
