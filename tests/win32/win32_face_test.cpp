// The form over the Win32 face under Wine: the window is built, never
// shown, in a fresh folder, and worked with the messages the user's
// actions send (LB_SETCURSEL with LBN_SELCHANGE, WM_SETTEXT, BM_CLICK, the
// keys through the window's message step). What the native controls then
// hold and what lands in the file are checked.
#include "form/layout.h"
#include "links/codepage.h"
#include "tests/support/design_names.h"
#include "win32/app_icon.h"
#include "win32/main_window.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <vector>

namespace {

// The control's text as UTF-8, so the expectations can be written as UTF-8 literals.
std::string utf8(HWND hwnd) {
    return limvar::utf16ToUtf8(windowText(hwnd));
}

std::string fileText(const std::string& path) {
    // Read in binary, so the CR LF the program writes is compared byte for byte; a missing file
    // reads as "".
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs the messages waiting for the window.
void pump(Win32Form1& form) {
    MSG msg;
    // PeekMessageW with a null window drains every message queued for this thread and returns once
    // the queue is empty, without waiting. Each message goes through the form's processMessage,
    // the same step key() uses.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        form.processMessage(msg);
}

// A fresh folder, removed with what it holds.
struct Folder {
    // The name joins the process id with a counter shared by all folders, so two folders in one
    // run, or two runs at once, do not meet.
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
    // The form finds its list file in the current folder, and the error-box tests open it by its
    // bare name, so each test works inside its own folder.
    void SetUp() override {
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(dir.path());
    }
    void TearDown() override {
        // The form goes first, while the current folder is still the test's; dir itself is removed
        // later, when the fixture is destroyed.
        form_.reset();
        std::filesystem::current_path(previous_);
    }
    Win32Form1& start(const std::string& list) {
        // The temporary stream is closed at the end of this statement, before the form's
        // constructor reads the file. The bytes go in exactly as given, with no line-end
        // translation.
        std::ofstream(dir.path() + "/Murvik.txt", std::ios::binary) << list;
        form_ = std::make_unique<Win32Form1>();
        return *form_;
    }
    void clickLine(int index) {
        Win32Form1& f = *form_;
        // LB_SETCURSEL alone sends no notification. The LBN_SELCHANGE that a user's click would
        // bring is therefore sent to the parent by hand, packed as Windows packs it: the control
        // id and code in wParam, the list's handle in lParam.
        SendMessageW(f.get<ListBox1>().hwnd, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
        SendMessageW(f.hwnd(), WM_COMMAND,
                     MAKEWPARAM(GetDlgCtrlID(f.get<ListBox1>().hwnd), LBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(f.get<ListBox1>().hwnd));
    }
    void key(WPARAM vk) {
        // The key-down goes to whichever control has the focus and passes through processMessage
        // as the message loop would pass it. pump then runs whatever that left queued.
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
    // The file is in the single-byte code page. Each line holds an address, a space, then a name.
    // The second line shows the split: the part before the space, with * shown as a space, goes to
    // the box, and the rest, its leading space included, goes to Label1.
    Win32Form1& f = start("https://example.org \xcf\xf0\xe8\xec\xe5\xf0\r\nC:\\Docs*2024 "
                          "\xc4\xee\xea\xf3\xec\xe5\xed\xf2\xfb\r\n");
    EXPECT_EQ(SendMessageW(f.get<ListBox1>().hwnd, LB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(utf8(f.get<Label2>().hwnd), "Ссылок: 2");
    clickLine(1);
    EXPECT_EQ(utf8(f.get<Edit1>().hwnd), "C:\\Docs 2024");
    EXPECT_EQ(utf8(f.get<Label1>().hwnd), " Документы");
}

TEST_F(Win32FaceTest, ALineTypedIntoTheBoxIsAddedToTheListAndTheFile) {
    Win32Form1& f = start("a\r\n");
    SendMessageW(f.get<Edit1>().hwnd, WM_SETTEXT, 0,
                 reinterpret_cast<LPARAM>(L"https://новая Новая"));
    SendMessageW(f.get<Button3>().hwnd, BM_CLICK, 0, 0);
    EXPECT_EQ(fileText(dir.path() + "/Murvik.txt"),
              "a\r\nhttps://\xed\xee\xe2\xe0\xff \xcd\xee\xe2\xe0\xff\r\n");
    EXPECT_EQ(SendMessageW(f.get<ListBox1>().hwnd, LB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(utf8(f.get<Label2>().hwnd), "Ссылок: 2");
    EXPECT_EQ(utf8(f.get<Edit1>().hwnd), "https://новая "); // the address stays, for the next one
}

TEST_F(Win32FaceTest, FiftyThousandAndOneLinesFillTheDataLessList) {
    std::string list;
    for (int i = 0; i < 50'001; ++i)
        list += "https://example.org/" + std::to_string(i) + "\r\n";
    Win32Form1& f = start(list);
    // Every one of the 50,001 lines must be counted, and the last index, 50,000, must still bring
    // up its own line in the box.
    EXPECT_EQ(SendMessageW(f.get<ListBox1>().hwnd, LB_GETCOUNT, 0, 0), 50'001);
    clickLine(50'000);
    EXPECT_EQ(utf8(f.get<Edit1>().hwnd), "https://example.org/50000");
}

TEST_F(Win32FaceTest, EscPressesCloseAndTheWindowGoes) {
    Win32Form1& f = start("");
    SetFocus(f.get<Edit1>().hwnd);
    key(VK_ESCAPE);
    // f stays a valid object, because form_ owns it; only its window is gone, so hwnd() is null.
    EXPECT_FALSE(f.hwnd());
}

TEST_F(Win32FaceTest, EnterPressesOnlyTheFocusedButton) {
    Win32Form1& f = start("a\r\n");
    SendMessageW(f.get<Edit1>().hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"b"));
    SetFocus(f.get<Edit1>().hwnd);
    // Enter in the box must not add "b". The file is checked after each key, so a second added
    // line would also show.
    key(VK_RETURN); // in the box: nothing
    EXPECT_EQ(fileText(dir.path() + "/Murvik.txt"), "a\r\n");
    SetFocus(f.get<Button3>().hwnd);
    key(VK_RETURN);
    EXPECT_EQ(fileText(dir.path() + "/Murvik.txt"), "a\r\nb\r\n");
}

TEST_F(Win32FaceTest, ControlsSitWhereTheLayoutPutsThemInTabOrder) {
    Win32Form1& f = start("");
    const UINT dpi = GetDpiForWindow(f.hwnd());
    RECT client;
    GetClientRect(f.hwnd(), &client);
    // The layout is in 96-dpi units, scaled by MulDiv(v, dpi, 96). At 144 dpi, for example, a
    // width of 100 becomes 150.
    EXPECT_EQ(client.right, MulDiv(layout::kClientWidth, static_cast<int>(dpi), 96));
    EXPECT_EQ(client.bottom, MulDiv(layout::kClientHeight, static_cast<int>(dpi), 96));
    for (const layout::Control& c : layout::kControls) {
        HWND hwnd = f.control(c.id);
        RECT r;
        GetWindowRect(hwnd, &r);
        // Two POINTs overlay the RECT, so its screen corners become client coordinates of the
        // form.
        MapWindowPoints(nullptr, f.hwnd(), reinterpret_cast<POINT*>(&r), 2);
        EXPECT_EQ(r.left, MulDiv(c.left, static_cast<int>(dpi), 96)) << c.name;
        EXPECT_EQ(r.top, MulDiv(c.top, static_cast<int>(dpi), 96)) << c.name;
        EXPECT_EQ(r.right - r.left, MulDiv(c.width, static_cast<int>(dpi), 96)) << c.name;
        if (c.kind == layout::Kind::Button || c.id == Label3) {
            EXPECT_EQ(utf8(hwnd), limvar::utf16ToUtf8(c.caption)) << c.name;
        }
    }
    // No maximize box and no sizing frame, so the window keeps the layout's size.
    EXPECT_EQ(GetWindowLongW(f.hwnd(), GWL_STYLE) & (WS_MAXIMIZEBOX | WS_THICKFRAME), 0);
    // Tab from "Закрыть" visits the stops in the layout's order.
    HWND at = f.control(Button2);
    // The loop takes Button2 as stop 0 and checks each following stop up to kTabStops - 1.
    for (int order = 1; order < layout::kTabStops; ++order) {
        at = GetNextDlgTabItem(f.hwnd(), at, FALSE);
        EXPECT_EQ(at, f.control(layout::tabStop(order).id)) << order;
    }
}

// The pixels of an icon as drawn on white, and its size.
struct IconImage {
    int size = 0;
    std::vector<COLORREF> pixels;
    // Pixels are stored row by row. At size 32, (1, 2) is index 2*32+1 = 65.
    COLORREF at(int x, int y) const { return pixels[static_cast<std::size_t>(y * size + x)]; }
};

IconImage draw(HICON icon) {
    IconImage image;
    ICONINFO info{};
    // A null icon or a failed GetIconInfo gives size 0 and no pixels, so callers compare the size
    // before they look at any pixel.
    if (!icon || !GetIconInfo(icon, &info))
        return image;
    BITMAP bitmap{};
    GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
    // GetIconInfo hands over copies of the bitmaps, which the caller must delete; only the width
    // was needed. The mask stands in for the colour bitmap when the icon is monochrome.
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    image.size = bitmap.bmWidth;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // The bitmap is made compatible with the screen, not with dc: a fresh memory DC holds a
    // one-pixel monochrome bitmap, and a bitmap matched to it would lose the greys.
    HBITMAP canvas = CreateCompatibleBitmap(screen, image.size, image.size);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, canvas);
    const RECT all{0, 0, image.size, image.size};
    // A white background makes transparent pixels read as white.
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    DrawIconEx(dc, 0, 0, icon, image.size, image.size, 0, nullptr, DI_NORMAL);
    for (int y = 0; y < image.size; ++y)
        for (int x = 0; x < image.size; ++x)
            image.pixels.push_back(GetPixel(dc, x, y));
    SelectObject(dc, old);
    DeleteObject(canvas);
    DeleteDC(dc);
    return image;
}

constexpr COLORREF kBlack = RGB(0, 0, 0), kWhite = RGB(255, 255, 255),
                   kLightGrey = RGB(192, 192, 192), kDarkGrey = RGB(128, 128, 128);

// The tile at any size: black outline, white top-left edge, dark grey
// bottom-right edge, the plus sign's light grey face in the middle.
void expectTile(const IconImage& image) {
    // Positions scale with n, for example at 256: unit 8, middle 128, so the checks fall at
    // (0,128), (8,64), (247,64) and (128,128). Callers pass only sizes that are multiples of 32.
    const int n = image.size, unit = n / 32, middle = n / 2;
    EXPECT_EQ(image.at(0, middle), kBlack) << n;
    EXPECT_EQ(image.at(unit, middle / 2), kWhite) << n;
    EXPECT_EQ(image.at(n - 1 - unit, middle / 2), kDarkGrey) << n;
    EXPECT_EQ(image.at(middle, middle), kLightGrey) << n;
}

TEST_F(Win32FaceTest, TheWindowShowsTheProgramsIconAtTheSystemsSizes) {
    Win32Form1& f = start("");
    const UINT dpi = GetDpiForWindow(f.hwnd());
    const IconImage big =
        draw(reinterpret_cast<HICON>(SendMessageW(f.hwnd(), WM_GETICON, ICON_BIG, 0)));
    const IconImage small =
        draw(reinterpret_cast<HICON>(SendMessageW(f.hwnd(), WM_GETICON, ICON_SMALL, 0)));
    // The icons must come at the sizes the system asks for at the window's dpi, not scaled from
    // some other size.
    ASSERT_EQ(big.size, GetSystemMetricsForDpi(SM_CXICON, dpi));
    ASSERT_EQ(small.size, GetSystemMetricsForDpi(SM_CXSMICON, dpi));
    if (big.size % 32 == 0)
        expectTile(big);
    // At the small size only the middle pixel is checked.
    EXPECT_EQ(small.at(small.size / 2, small.size / 2), kLightGrey);
    // The class's icon, for the windows that ask the class.
    EXPECT_TRUE(GetClassLongPtrW(f.hwnd(), GCLP_HICON));
    EXPECT_TRUE(GetClassLongPtrW(f.hwnd(), GCLP_HICONSM));
}

// The icon as limvar.exe carries it: its first icon, in four sizes.
TEST(ProgramIcon, TheExecutableCarriesTheIconAt16_32_48And256Pixels) {
    // The executable is loaded as data only, so none of its code runs.
    HMODULE exe = LoadLibraryExW(LIMVAR_EXE, nullptr,
                                 LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_TRUE(exe) << GetLastError();
    std::vector<ULONG_PTR> groups;
    EnumResourceNamesW(
        exe, RT_GROUP_ICON,
        [](HMODULE, LPCWSTR, LPWSTR name, LONG_PTR into) -> BOOL {
            // Integer resource ids come through as MAKEINTRESOURCE values, so the name is kept as
            // a number.
            reinterpret_cast<std::vector<ULONG_PTR>*>(into)->push_back(
                reinterpret_cast<ULONG_PTR>(name));
            return TRUE;
        },
        reinterpret_cast<LONG_PTR>(&groups));
    ASSERT_FALSE(groups.empty());
    // Windows shows an executable's first icon group as the file's icon.
    EXPECT_EQ(groups.front(), static_cast<ULONG_PTR>(IDI_LIMVAR));

    // The group's directory: a header of three WORDs, then one entry of 14
    // bytes an image, its width first (0 for 256).
    HRSRC found = FindResourceW(exe, MAKEINTRESOURCEW(IDI_LIMVAR), RT_GROUP_ICON);
    ASSERT_TRUE(found);
    const auto* group = static_cast<const BYTE*>(LockResource(LoadResource(exe, found)));
    ASSERT_TRUE(group);
    // The count is a little-endian WORD at bytes 4 and 5. The fourth entry's width, for example,
    // is at 6 + 14*3 = 48.
    const int count = group[4] | group[5] << 8;
    std::vector<int> widths;
    for (int i = 0; i < count; ++i) {
        const int width = group[6 + 14 * i];
        widths.push_back(width == 0 ? 256 : width);
    }
    EXPECT_EQ(widths, (std::vector<int>{16, 32, 48, 256}));

    for (int size : {16, 32, 48, 256}) {
        HICON icon = static_cast<HICON>(
            LoadImageW(exe, MAKEINTRESOURCEW(IDI_LIMVAR), IMAGE_ICON, size, size, 0));
        const IconImage image = draw(icon);
        // A LoadImageW result of another size would mean the executable lacks that image.
        EXPECT_EQ(image.size, size);
        if (image.size == size && size % 32 == 0)
            expectTile(image);
        DestroyIcon(icon);
    }
    FreeLibrary(exe);
}

TEST_F(Win32FaceTest, OpenIsInTheBoldFontOfItsOwnSizeInTheWindowsFace) {
    Win32Form1& f = start("");
    const int dpi = static_cast<int>(GetDpiForWindow(f.hwnd()));
    auto font = [](HWND hwnd) {
        LOGFONTW lf{};
        GetObjectW(reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0)), sizeof lf, &lf);
        return lf;
    };
    const LOGFONTW open = font(f.get<Button7>().hwnd), close = font(f.get<Button2>().hwnd);
    EXPECT_EQ(open.lfWeight, FW_BOLD);
    // A negative lfHeight sets the character height rather than the cell height, scaled from 13 at
    // 96 dpi.
    EXPECT_EQ(open.lfHeight, -MulDiv(13, dpi, 96));
    EXPECT_EQ(std::wstring(open.lfFaceName), windowFontFace());
    EXPECT_EQ(close.lfWeight, FW_NORMAL);
    EXPECT_EQ(close.lfHeight, -MulDiv(layout::kFontHeight, dpi, 96));
    EXPECT_EQ(std::wstring(close.lfFaceName), windowFontFace());
}

TEST_F(Win32FaceTest, CaptionsAreDrawnInTheChosenFaceWithItsCyrillicLetters) {
    Win32Form1& f = start("");
    for (HWND control : {f.get<Button2>().hwnd, f.get<Button7>().hwnd, f.get<Label3>().hwnd}) {
        HDC dc = GetDC(control);
        // The control's own font is selected into its DC. GetTextFaceW and GetTextCharset then
        // report what the font mapper actually chose, and a Russian charset is needed for the
        // Cyrillic captions.
        HGDIOBJ old =
            SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
        wchar_t face[LF_FACESIZE] = {};
        GetTextFaceW(dc, LF_FACESIZE, face);
        EXPECT_EQ(GetTextCharset(dc), RUSSIAN_CHARSET);
        EXPECT_EQ(std::wstring(face), windowFontFace()) << "the font mapper chose another face";
        SelectObject(dc, old);
        ReleaseDC(control, dc);
    }
}

// What the error box showed, read from the real box while it was open.
struct SeenBox {
    // Filled by the timer callback, which has no other way to hand back what it read, hence a
    // global; each error-box test resets it in SetUp.
    std::string title, text;
    bool errorIcon = false;
    std::vector<std::string> buttons;
};
SeenBox seenBox;

// Called by the box's own message loop until the box is there; reads it and
// presses its OK.
void CALLBACK readAndCloseBox(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND box = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND hwnd, LPARAM found) -> BOOL {
            wchar_t name[16] = {};
            GetClassNameW(hwnd, name, static_cast<int>(std::size(name)));
            if (std::wstring(name) != L"#32770" || !IsWindowVisible(hwnd))
                return TRUE;
            *reinterpret_cast<HWND*>(found) = hwnd;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&box));
    if (!box)
        return;
    KillTimer(nullptr, timer);
    seenBox.title = utf8(box);
    // The stock error icon is a shared handle, so comparing handles shows whether the box used it.
    HICON error = LoadIconW(nullptr, IDI_ERROR);
    for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        wchar_t name[16] = {};
        GetClassNameW(c, name, static_cast<int>(std::size(name)));
        const std::wstring kind(name);
        const LONG style = GetWindowLongW(c, GWL_STYLE);
        if (_wcsicmp(kind.c_str(), L"Static") == 0 && (style & SS_TYPEMASK) == SS_ICON)
            seenBox.errorIcon =
                reinterpret_cast<HICON>(SendMessageW(c, STM_GETICON, 0, 0)) == error;
        else if (_wcsicmp(kind.c_str(), L"Static") == 0 && GetWindowTextLengthW(c) > 0)
            seenBox.text = utf8(c);
        else if (_wcsicmp(kind.c_str(), L"Button") == 0 && IsWindowVisible(c))
            seenBox.buttons.push_back(utf8(c));
    }
    // Pressing OK ends the modal loop, so the code that showed the box can go on.
    SendMessageW(box, WM_COMMAND, IDOK, 0);
}

class Win32ErrorBox : public Win32FaceTest {
protected:
    void SetUp() override {
        Win32FaceTest::SetUp();
        seenBox = {};
        // A timer without a window belongs to the thread, so any message loop on it, the box's
        // included, calls readAndCloseBox.
        timer_ = SetTimer(nullptr, 0, 20, readAndCloseBox);
    }
    void TearDown() override {
        KillTimer(nullptr, timer_);
        Win32FaceTest::TearDown();
    }

private:
    UINT_PTR timer_ = 0;
};

TEST_F(Win32ErrorBox, AListThatCannotBeOpenedIsReportedInTheBoxBeforeTheWindowOpens) {
    // A folder in the list file's place makes it impossible to open. The form is built here
    // without start(), which would write the file.
    std::filesystem::create_directory(dir.path() + "/Murvik.txt");
    auto form = std::make_unique<Win32Form1>();
    EXPECT_EQ(seenBox.title, "Лимварь");
    EXPECT_EQ(seenBox.text, "File access denied.");
    EXPECT_TRUE(seenBox.errorIcon);
    EXPECT_EQ(seenBox.buttons, std::vector<std::string>{"OK"});
    // After OK the window is still not shown and holds no lines.
    EXPECT_FALSE(IsWindowVisible(form->hwnd()));
    EXPECT_EQ(SendMessageW(form->get<ListBox1>().hwnd, LB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(utf8(form->get<Label2>().hwnd), "");
}

TEST_F(Win32ErrorBox, ADeleteThatCannotReplaceTheListShowsItsErrorAndKeepsTheFile) {
    Win32Form1& f = start("a\r\nb\r\n");
    clickLine(1);
    // Another program reads the list and lets nobody remove it meanwhile.
    HANDLE reader = CreateFileW(L"Murvik.txt", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    // SendMessageW returns only after the click's work and its box are done, so the reader's
    // handle stays open through the whole attempt to replace the file.
    SendMessageW(f.get<Button8>().hwnd, BM_CLICK, 0, 0);
    CloseHandle(reader);
    EXPECT_EQ(seenBox.title, "Лимварь");
    EXPECT_EQ(seenBox.text, "I/O error 32."); // held by another program
    EXPECT_TRUE(seenBox.errorIcon);
    EXPECT_EQ(seenBox.buttons, std::vector<std::string>{"OK"});
    EXPECT_EQ(fileText(dir.path() + "/Murvik.txt"), "a\r\nb\r\n");
    EXPECT_EQ(SendMessageW(f.get<ListBox1>().hwnd, LB_GETCOUNT, 0, 0), 2);
    EXPECT_TRUE(f.hwnd());
}

} // namespace
