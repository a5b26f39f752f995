/*
 * Builds the Win32 window over the form. It registers the window class once, creates every control
 * and menu item from the layout tables with identifiers that encode their index, adds tool tips,
 * then scales fonts, positions and icons to the window's DPI. windowProc finds the object through
 * GWLP_USERDATA, set at WM_NCCREATE from the CreateWindowExW parameter. handle() turns WM_COMMAND
 * into Click() or DblClick() of the face's control, and sends owner-draw and colour messages to
 * the list box and the address box. processMessage takes Escape and Enter before the dialog
 * manager, which gives the Tab navigation.
 */
#include "win32/main_window.h"

#include "form/texts.h"
#include "win32/app_icon.h"

#include <commctrl.h>
#include <stdexcept>

namespace {

using enum layout::ControlId;

// Registered once per process in the constructor; every window of this class gets windowProc.
constexpr wchar_t kWindowClass[] = L"TForm1";
constexpr UINT kControlBase = 100; // a control's identifier: kControlBase + its layout index
constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
// The list's row height in pixels at 96 dpi, scaled for both LB_SETITEMHEIGHT and WM_MEASUREITEM
// so the two agree.
constexpr int kItemHeight = 13;

// Reinterprets UTF-16 as wchar_t, the same size on Windows; the pointer is NUL-terminated only
// where the view points into a literal, as with the captions and hints.
const wchar_t* wide(std::u16string_view literal) {
    return reinterpret_cast<const wchar_t*>(literal.data());
}

// Enumeration callback: it sets the flag passed in lParam and returns 0 to stop at the first
// match.
int CALLBACK noteFace(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    return 0;
}

// A face with Cyrillic letters: one that has only the Western ones would
// leave the font mapper to draw the captions in some other face.
bool hasFace(HDC dc, const wchar_t* face) {
    LOGFONTW wanted{};
    // A face name together with RUSSIAN_CHARSET is enumerated only if that face has the Cyrillic
    // set.
    wanted.lfCharSet = RUSSIAN_CHARSET;
    // lstrcpynW truncates to LF_FACESIZE characters, the NUL included.
    lstrcpynW(wanted.lfFaceName, face, LF_FACESIZE);
    bool found = false;
    EnumFontFamiliesExW(dc, &wanted, noteFace, reinterpret_cast<LPARAM>(&found), 0);
    return found;
}

// The window class, style and extended style that make up one layout kind's native control.
struct ControlClass {
    const wchar_t* name;
    DWORD style;
    DWORD exStyle;
};

ControlClass controlClass(layout::Kind kind) {
    switch (kind) {
    case layout::Kind::List:
        // One selected line at most, unsorted, no data of its own.
        return {L"LISTBOX",
                WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_NODATA | LBS_OWNERDRAWFIXED |
                    LBS_NOINTEGRALHEIGHT,
                WS_EX_CLIENTEDGE};
    case layout::Kind::Edit:
        return {L"EDIT", WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE};
    case layout::Kind::Label:
        // One line clipped at its width; "&" is an accelerator; SS_NOTIFY
        // for the click on the address label and the tool tips.
        return {L"STATIC", SS_LEFTNOWORDWRAP | SS_NOTIFY, 0};
    // Button leaves the switch to the return below, which also serves any value not named in the
    // switch.
    case layout::Kind::Button:
        break;
    }
    return {L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON, 0};
}

} // namespace

// Takes the first of the layout's face and Microsoft Sans Serif that has Cyrillic, else MS Shell
// Dlg; a screen DC is enough for the enumeration.
std::wstring windowFontFace() {
    HDC dc = GetDC(nullptr);
    std::wstring face = L"MS Shell Dlg";
    for (const wchar_t* candidate : {wide(layout::kFontFace), L"Microsoft Sans Serif"})
        if (hasFace(dc, candidate)) {
            face = candidate;
            break;
        }
    ReleaseDC(nullptr, dc);
    return face;
}

Win32Form1::Win32Form1(std::string arguments) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    // The standard and Win95 classes, which include the tool tip class that createToolTips uses.
    INITCOMMONCONTROLSEX common{sizeof common, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&common);

    // A function-local static runs the registration once per process, however many forms are made;
    // a failed registration shows only as CreateWindowExW failing below.
    static const bool registered = [instance] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = windowProc;
        wc.hInstance = instance;
        wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1); // clBtnFace
        wc.lpszClassName = kWindowClass;
        // The class's icons stay for the life of the process.
        wc.hIcon = appIcon(GetSystemMetrics(SM_CXICON));
        wc.hIconSm = appIcon(GetSystemMetrics(SM_CXSMICON));
        return RegisterClassExW(&wc) != 0;
    }();
    (void)registered;

    // this goes in as the creation parameter, so windowProc attaches the object at WM_NCCREATE
    // before handle() sees anything; the size is set later by applyDpi.
    hwnd_ = CreateWindowExW(0, kWindowClass, wide(texts::kTitle), kWindowStyle, CW_USEDEFAULT,
                            CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance,
                            this);
    if (!hwnd_)
        throw std::runtime_error("The window could not be created");
    // The DPI is known before the controls exist, since creating the owner-drawn list already
    // sends WM_MEASUREITEM to handle().
    dpi_ = GetDpiForWindow(hwnd_);
    infoBrush_ = GetSysColorBrush(COLOR_INFOBK);
    // The order matters: the tool tips need the controls' handles, and applyDpi sizes the frame
    // for a menu bar that must already be set.
    createControls();
    createMenu();
    createToolTips();
    applyDpi(dpi_);

    // The form is made last, over forForm(*this), so its start-up calls find every control already
    // created.
    form_ = std::make_unique<TForm1>(forForm(*this), std::move(arguments));
}

// The form goes first: the controls' events stop reaching it.
Win32Form1::~Win32Form1() {
    form_.reset();
    // hwnd_ is null once WM_NCDESTROY has run, as when the window was closed, so the window is
    // never destroyed twice.
    if (hwnd_)
        DestroyWindow(hwnd_);
    // Fonts and icons go only after the window, whose controls and title bar still use them, is
    // destroyed.
    for (HFONT f : fonts_)
        if (f)
            DeleteObject(f);
    for (HICON icon : icons_)
        if (icon)
            DestroyIcon(icon);
}

void Win32Form1::createControls() {
    // The dialog manager's Tab order is the order of creation: the tab
    // stops first, from "Закрыть" on, then the labels.
    for (int order = 0; order < layout::kTabStops; ++order)
        createControl(layout::tabStop(order));
    for (const layout::Control& c : layout::kControls)
        if (c.tabOrder < 0)
            createControl(c);
    // A line of any length fits whole.
    SendMessageW(control(Edit1), EM_SETLIMITTEXT, 0, 0);
}

// The native control, and the face's control over it.
void Win32Form1::createControl(const layout::Control& c) {
    const ControlClass k = controlClass(c.kind);
    const std::u16string caption(c.caption);
    // The child ID is kControlBase plus the layout index, which onCommand maps back to the
    // control; place and size come later from applyDpi.
    const HWND hwnd = CreateWindowExW(
        k.exStyle, k.name, reinterpret_cast<const wchar_t*>(caption.c_str()),
        WS_CHILD | WS_VISIBLE | k.style, 0, 0, 0, 0, hwnd_,
        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kControlBase + layout::indexOf(c.id))),
        GetModuleHandleW(nullptr), nullptr);
    if (!hwnd)
        throw std::runtime_error("The window's controls could not be created");
    // handles_ gives control(id) the native window, and own() keeps the face's object under the
    // same id.
    handles_[c.id] = hwnd;
    switch (c.kind) {
    case layout::Kind::List:
        own(c.id, std::make_unique<Win32ListBox>())->hwnd = hwnd;
        break;
    case layout::Kind::Edit:
        own(c.id, std::make_unique<Win32Edit>())->hwnd = hwnd;
        break;
    case layout::Kind::Label:
        own(c.id, std::make_unique<Win32Label>())->hwnd = hwnd;
        break;
    case layout::Kind::Button:
        own(c.id, std::make_unique<Win32Button>())->hwnd = hwnd;
        break;
    }
}

// Each menu item goes, in table order, into one of two popups by its menu field, with its command
// from menuCommand(); SetMenu gives the bar to the window, which destroys it with itself.
void Win32Form1::createMenu() {
    HMENU bar = CreateMenu();
    HMENU net = CreatePopupMenu();
    HMENU other = CreatePopupMenu();
    for (const layout::MenuItem& m : layout::kMenuItems) {
        HMENU into = m.menu == layout::Menu::Net ? net : other;
        if (m.separatorBefore)
            AppendMenuW(into, MF_SEPARATOR, 0, nullptr); // N5
        AppendMenuW(into, MF_STRING, menuCommand(m.id), wide(m.caption));
        own(m.id, std::make_unique<Win32MenuItem>());
    }
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(net), wide(texts::kNetMenu));
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(other), wide(texts::kOtherMenu));
    SetMenu(hwnd_, bar);
}

void Win32Form1::createToolTips() {
    toolTip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd_,
                               nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!toolTip_)
        return; // the window works without its hints
    for (const layout::Control& c : layout::kControls) {
        if (c.hint.empty())
            continue;
        TOOLINFOW tool{};
        tool.cbSize = TTTOOLINFOW_V2_SIZE;
        // TTF_IDISHWND makes uId the control's handle, and TTF_SUBCLASS lets the tip watch that
        // control's mouse messages itself, so nothing has to relay them.
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.hwnd = hwnd_;
        tool.uId = reinterpret_cast<UINT_PTR>(control(c.id));
        tool.lpszText = const_cast<wchar_t*>(wide(c.hint)); // a literal, NUL-terminated
        SendMessageW(toolTip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
}

void Win32Form1::applyDpi(UINT dpi) {
    dpi_ = dpi;
    // The face is chosen once per process and reused on every DPI change.
    static const std::wstring face = windowFontFace();
    for (const layout::Control& c : layout::kControls) {
        HFONT font =
            CreateFontW(-scaled(c.font.height), 0, 0, 0, c.font.bold ? FW_BOLD : FW_NORMAL, FALSE,
                        FALSE, FALSE, RUSSIAN_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                        DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, face.c_str());
        SetWindowPos(control(c.id), nullptr, scaled(c.left), scaled(c.top), scaled(c.width),
                     scaled(c.height), SWP_NOZORDER | SWP_NOACTIVATE);
        // The new font is set before the old one is deleted, so no control is left holding a
        // deleted font.
        SendMessageW(control(c.id), WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
        if (fonts_[c.id])
            DeleteObject(fonts_[c.id]);
        fonts_[c.id] = font;
    }
    SendMessageW(control(ListBox1), LB_SETITEMHEIGHT, 0, scaled(kItemHeight));
    // The title bar's and the taskbar's icons, drawn for this DPI; the
    // ones they replace go.
    const HICON icons[] = {appIcon(GetSystemMetricsForDpi(SM_CXICON, dpi_)),
                           appIcon(GetSystemMetricsForDpi(SM_CXSMICON, dpi_))};
    SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icons[0]));
    SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icons[1]));
    for (std::size_t i = 0; i < std::size(icons_); ++i) {
        if (icons_[i])
            DestroyIcon(icons_[i]);
        icons_[i] = icons[i];
    }

    // The client area under the menu: 408 × 320 at 96 dpi. The frame is
    // computed, then corrected by what the client area turned out to be.
    const int width = scaled(layout::kClientWidth), height = scaled(layout::kClientHeight);
    RECT frame{0, 0, width, height};
    // TRUE counts one line of menu bar; a bar that wraps leaves the client area short, which the
    // check below corrects.
    AdjustWindowRectExForDpi(&frame, kWindowStyle, TRUE, 0, dpi_);
    SetWindowPos(hwnd_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT client;
    GetClientRect(hwnd_, &client);
    // For example, at 144 dpi the wanted client is 612 × 480; if it comes out 612 × 460, the
    // window grows by 0 × 20.
    if (client.right != width || client.bottom != height) {
        RECT window;
        GetWindowRect(hwnd_, &window);
        SetWindowPos(hwnd_, nullptr, 0, 0, window.right - window.left + width - client.right,
                     window.bottom - window.top + height - client.bottom,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// Centres the window on the work area of its monitor, which leaves out the taskbar, then shows it
// and puts the focus on Button2.
void Win32Form1::showCentred() {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(hwnd_, MONITOR_DEFAULTTOPRIMARY), &monitor);
    RECT window;
    GetWindowRect(hwnd_, &window);
    const RECT& work = monitor.rcWork;
    const int width = window.right - window.left, height = window.bottom - window.top;
    // With a work area 1920 wide at left 0 and a window 640 wide, the left edge is (1920 − 640) /
    // 2 = 640.
    SetWindowPos(hwnd_, nullptr, work.left + (work.right - work.left - width) / 2,
                 work.top + (work.bottom - work.top - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ShowWindow(hwnd_, SW_SHOWNORMAL);
    UpdateWindow(hwnd_);
    SetFocus(control(Button2));
}

bool Win32Form1::preTranslate(const MSG& msg) {
    // Only key presses in this window or one of its children are looked at; everything else goes
    // on to the dialog manager.
    if (msg.message != WM_KEYDOWN || !hwnd_ || (msg.hwnd != hwnd_ && !IsChild(hwnd_, msg.hwnd)))
        return false;
    if (msg.wParam == VK_ESCAPE) {
        // Escape with Shift, Ctrl or Alt is left to normal handling; a plain Escape clicks
        // Button2.
        if (GetKeyState(VK_SHIFT) < 0 || GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0)
            return false;
        SendMessageW(control(Button2), BM_CLICK, 0, 0);
        return true;
    }
    if (msg.wParam == VK_RETURN) {
        // No button is the default: Enter presses the focused one only.
        const HWND focus = GetFocus();
        for (const layout::Control& c : layout::kControls)
            if (c.kind == layout::Kind::Button && control(c.id) == focus)
                SendMessageW(focus, BM_CLICK, 0, 0);
        // Enter is consumed even when no button has the focus, so the dialog manager never acts on
        // it.
        return true;
    }
    return false;
}

void Win32Form1::processMessage(MSG& msg) {
    if (preTranslate(msg))
        return;
    // IsDialogMessageW gives Tab navigation and the labels' "&" accelerators; a message it takes
    // is not translated or dispatched again.
    if (hwnd_ && IsDialogMessageW(hwnd_, &msg))
        return;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
}

void Win32Form1::SetCaption(std::u16string_view caption) {
    setWindowText(hwnd_, caption);
}

void Win32Form1::Close() {
    // Posted rather than sent, so the window is destroyed later from the message loop, after
    // Close() has returned to the form.
    PostMessageW(hwnd_, WM_CLOSE, 0, 0);
}

void Win32Form1::Beep() {
    MessageBeep(0);
}

void Win32Form1::ShowErrorBox(std::u16string_view text) {
    const std::u16string z(text);
    MessageBoxW(hwnd_, reinterpret_cast<const wchar_t*>(z.c_str()), wide(texts::kTitle),
                MB_OK | MB_ICONERROR);
}

LRESULT CALLBACK Win32Form1::windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Messages that arrive before WM_NCCREATE find no pointer in GWLP_USERDATA and go to
    // DefWindowProcW below.
    if (message == WM_NCCREATE) {
        auto* self =
            static_cast<Win32Form1*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<Win32Form1*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    // From WM_NCDESTROY on, the object is detached and hwnd_ cleared, which the destructor checks.
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        self->hwnd_ = nullptr;
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    return self->handle(message, wParam, lParam);
}

LRESULT Win32Form1::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        onCommand(wParam, lParam);
        return 0;
    case WM_MEASUREITEM:
        // A fixed-height owner-drawn list asks this once, when it is created.
        reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight =
            static_cast<UINT>(scaled(kItemHeight));
        return TRUE;
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        // Only the list is owner-drawn; TRUE is returned either way.
        if (item->hwndItem == control(ListBox1))
            get<ListBox1>().draw(*item);
        return TRUE;
    }
    case WM_CTLCOLORLISTBOX:
        return reinterpret_cast<LRESULT>(get<ListBox1>().background());
    case WM_CTLCOLOREDIT: {
        // The address box on clInfoBk.
        HDC dc = reinterpret_cast<HDC>(wParam);
        SetBkColor(dc, GetSysColor(COLOR_INFOBK));
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        // infoBrush_ comes from GetSysColorBrush, so it is never deleted.
        return reinterpret_cast<LRESULT>(infoBrush_);
    }
    case WM_CTLCOLORSTATIC: {
        HDC dc = reinterpret_cast<HDC>(wParam);
        // Labels draw transparent, over the button-face brush that the class also uses as its
        // background.
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_DPICHANGED: {
        // Only the suggested position is taken; applyDpi then sizes the window itself from the
        // layout.
        const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
        SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        // The high and low words both carry the new DPI, X and Y.
        applyDpi(HIWORD(wParam));
        return 0;
    }
    case WM_CLOSE:
        DestroyWindow(hwnd_);
        return 0;
    case WM_DESTROY:
        // Only a form with quitOnDestroy ends the message loop when it is destroyed.
        if (quitOnDestroy)
            PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(hwnd_, message, wParam, lParam);
    }
}

void Win32Form1::onCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    // lParam is 0 for menus and accelerators; code 0 marks a menu, while accelerator commands
    // (code 1) are dropped.
    if (lParam == 0) { // a menu command
        // Menu IDs are kMenuBase plus the item's index, checked against the size of the menu
        // table.
        if (code == 0 && id >= kMenuBase && id < kMenuBase + std::size(layout::kMenuItems))
            item(static_cast<layout::MenuItemId>(id - kMenuBase)).Click();
        return;
    }
    if (id < kControlBase || id >= kControlBase + std::size(layout::kControls))
        return;
    const auto from = static_cast<layout::ControlId>(id - kControlBase);
    // The sender must be the very window created for that ID, so another child with a clashing ID
    // is ignored.
    if (reinterpret_cast<HWND>(lParam) != control(from))
        return;
    // controlAs decides the kind, and each kind clicks only on its own notification code.
    if (auto* list = controlAs<Win32ListBox>(from)) {
        if (code == LBN_SELCHANGE)
            list->Click();
        else if (code == LBN_DBLCLK)
            list->DblClick();
    } else if (auto* label = controlAs<Win32Label>(from)) {
        if (code == STN_CLICKED)
            label->Click();
    } else if (auto* button = controlAs<Win32Button>(from)) {
        if (code == BN_CLICKED)
            button->Click();
    }
}
