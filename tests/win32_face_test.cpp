// The form over the Win32 face under Wine: the window is built, never
// shown, in a fresh folder, and worked with the messages the user's
// actions send (LB_SETCURSEL with LBN_SELCHANGE, WM_SETTEXT, BM_CLICK, the
// keys through the window's message step). What the native controls then
// hold and what lands in the file are checked.
#include "form/layout.h"
#include "links/codepage.h"
#include "win32/main_window.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {

// Reads the control's UTF-16 text as UTF-8, so it can be compared with the tests' UTF-8 literals.
std::string utf8(HWND hwnd) {
    return limvar::utf16ToUtf8(windowText(hwnd));
}

// Read in binary, so the CRLF endings and code-page bytes the form wrote are compared exactly as
// they lie in the file.
std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs the messages waiting for the window.
void pump(Win32Form1& form) {
    // Without a window filter and with PM_REMOVE, this drains every message queued for this thread
    // and returns once the queue is empty; it never waits.
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        form.processMessage(msg);
}

// A fresh folder, removed with what it holds.
struct Folder {
    // The process id keeps test programs running side by side apart, and the counter, which is 1
    // for the first folder, keeps the tests of one program apart.
    Folder()
        : path_(
              (std::filesystem::temp_directory_path() /
               ("limvar-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++made_)))
                  .string()) {
        std::filesystem::create_directories(path_);
    }
    ~Folder() { std::filesystem::remove_all(path_); }
    const std::string& path() const { return path_; }

private:
    static inline int made_ = 0;
    std::string path_;
};

class Win32FaceTest : public ::testing::Test {
protected:
    // The tests write and read Murvik.txt in dir, so the form must find that file in the current
    // folder.
    void SetUp() override {
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(dir.path());
    }
    // The form goes first, while the fresh folder is still current; dir itself is removed later,
    // by the fixture's destructor, once the old folder is current again.
    void TearDown() override {
        form_.reset();
        std::filesystem::current_path(previous_);
    }
    Win32Form1& start(const std::string& list) {
        // Binary, so "\r\n" is not widened to "\r\r\n"; the temporary stream is closed at the end
        // of this statement, before the form reads the file.
        std::ofstream(dir.path() + "/Murvik.txt", std::ios::binary) << list;
        form_ = std::make_unique<Win32Form1>();
        return *form_;
    }
    void clickLine(int index) {
        Win32Form1& f = *form_;
        // LB_SETCURSEL alone sends no LBN_SELCHANGE, so the notification the list box would give
        // the window is sent by hand next.
        SendMessageW(f.ListBox1.hwnd, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
        SendMessageW(f.hwnd(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(f.ListBox1.hwnd), LBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(f.ListBox1.hwnd));
    }
    void key(WPARAM vk) {
        // Routed through processMessage rather than SendMessageW so that the form's own key step
        // sees Esc and Enter; pump then runs whatever that step queued.
        MSG msg{GetFocus(), WM_KEYDOWN, vk, 0, 0, {}};
        form_->processMessage(msg);
        pump(*form_);
    }

    Folder dir;

private:
    std::filesystem::path previous_;
    std::unique_ptr<Win32Form1> form_;
};

TEST_F(Win32FaceTest, TheListShowsTheFileAndAClickFillsTheBoxAndTheStatusLine) {
    Win32Form1& f = start("https://example.org \xcf\xf0\xe8\xec\xe5\xf0\r\nC:\\Docs*2024 "
                          "\xc4\xee\xea\xf3\xec\xe5\xed\xf2\xfb\r\n");
    EXPECT_EQ(SendMessageW(f.ListBox1.hwnd, LB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(utf8(f.Label2.hwnd), "Ссылок: 2");
    clickLine(1);
    // The second line's '*' comes back as a space in the box, and the words after the address go
    // to Label1 with their leading space.
    EXPECT_EQ(utf8(f.Edit1.hwnd), "C:\\Docs 2024");
    EXPECT_EQ(utf8(f.Label1.hwnd), " Документы");
}

TEST_F(Win32FaceTest, ALineTypedIntoTheBoxIsAddedToTheListAndTheFile) {
    Win32Form1& f = start("a\r\n");
    SendMessageW(f.Edit1.hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"https://новая Новая"));
    SendMessageW(f.Button3.hwnd, BM_CLICK, 0, 0);
    EXPECT_EQ(fileText(dir.path() + "/Murvik.txt"),
              "a\r\nhttps://\xed\xee\xe2\xe0\xff \xcd\xee\xe2\xe0\xff\r\n");
    EXPECT_EQ(SendMessageW(f.ListBox1.hwnd, LB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(utf8(f.Label2.hwnd), "Ссылок: 2");
    // The whole typed line is appended in the file's code page with CRLF, but only the part up to
    // and including the space stays in the box.
    EXPECT_EQ(utf8(f.Edit1.hwnd), "https://новая "); // the address stays, for the next one
}

TEST_F(Win32FaceTest, FiftyThousandAndOneLinesFillTheDataLessList) {
    std::string list;
    for (int i = 0; i < 50'001; ++i)
        list += "https://example.org/" + std::to_string(i) + "\r\n";
    Win32Form1& f = start(list);
    EXPECT_EQ(SendMessageW(f.ListBox1.hwnd, LB_GETCOUNT, 0, 0), 50'001);
    // Index 50'000 is the last of the 50'001 rows.
    clickLine(50'000);
    EXPECT_EQ(utf8(f.Edit1.hwnd), "https://example.org/50000");
}

TEST_F(Win32FaceTest, EscPressesCloseAndTheWindowGoes) {
    Win32Form1& f = start("");
    SetFocus(f.Edit1.hwnd);
    key(VK_ESCAPE);
    // A null handle means the window was destroyed, not just hidden.
    EXPECT_FALSE(f.hwnd());
}

TEST_F(Win32FaceTest, EnterPressesOnlyTheFocusedButton) {
    Win32Form1& f = start("a\r\n");
    SendMessageW(f.Edit1.hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"b"));
    SetFocus(f.Edit1.hwnd);
    key(VK_RETURN); // in the box: nothing
    EXPECT_EQ(fileText(dir.path() + "/Murvik.txt"), "a\r\n");
    SetFocus(f.Button3.hwnd);
    key(VK_RETURN);
    EXPECT_EQ(fileText(dir.path() + "/Murvik.txt"), "a\r\nb\r\n");
}

TEST_F(Win32FaceTest, ControlsSitWhereTheLayoutPutsThemInTabOrder) {
    Win32Form1& f = start("");
    // Layout values are in 96-dpi units, scaled as MulDiv(value, dpi, 96): at 144 dpi, 100 becomes
    // 150.
    const UINT dpi = GetDpiForWindow(f.hwnd());
    RECT client;
    GetClientRect(f.hwnd(), &client);
    EXPECT_EQ(client.right, MulDiv(layout::kClientWidth, static_cast<int>(dpi), 96));
    EXPECT_EQ(client.bottom, MulDiv(layout::kClientHeight, static_cast<int>(dpi), 96));
    for (const layout::Control& c : layout::kControls) {
        HWND hwnd = f.control(c.name);
        RECT r;
        GetWindowRect(hwnd, &r);
        // Two points: both corners of the rectangle go from screen to client coordinates.
        MapWindowPoints(nullptr, f.hwnd(), reinterpret_cast<POINT*>(&r), 2);
        EXPECT_EQ(r.left, MulDiv(c.left, static_cast<int>(dpi), 96)) << c.name;
        EXPECT_EQ(r.top, MulDiv(c.top, static_cast<int>(dpi), 96)) << c.name;
        EXPECT_EQ(r.right - r.left, MulDiv(c.width, static_cast<int>(dpi), 96)) << c.name;
        if (c.kind == layout::Kind::Button || c.name == "Label3") {
            EXPECT_EQ(utf8(hwnd), limvar::utf16ToUtf8(c.caption)) << c.name;
        }
    }
    EXPECT_EQ(GetWindowLongW(f.hwnd(), GWL_STYLE) & (WS_MAXIMIZEBOX | WS_THICKFRAME), 0);
    // Tab from "Закрыть" visits the stops in the layout's order.
    HWND at = f.control("Button2");
    // Starting from "Закрыть", each step forward must land on the layout's next tab stop.
    for (int order = 1; order < layout::kTabStops; ++order) {
        at = GetNextDlgTabItem(f.hwnd(), at, FALSE);
        EXPECT_EQ(at, f.control(layout::tabStop(order).name)) << order;
    }
}

} // namespace
