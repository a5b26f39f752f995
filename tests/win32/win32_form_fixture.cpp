// The form's tests on the Win32 face: the real window, built and never
// shown, worked as a user's actions work it, by the messages they send to
// the native controls (BM_CLICK, LB_SETCURSEL with LBN_SELCHANGE, WM_SETTEXT,
// EM_SETSEL, WM_COMMAND of a menu item); the readers ask the controls what
// they hold. The error box is the real MessageBoxW: a hook on the test's
// thread reads its title and text when it opens, and presses OK.
#include "links/codepage.h"
#include "tests/form/form_fixture.h"

#include <cstring>

namespace {

struct ShownBox {
    std::u16string title, text;
};
std::vector<ShownBox> shownBoxes;
HHOOK boxHook = nullptr;

// The text of a message box: its STATIC with text that is not the icon.
BOOL CALLBACK noteBoxText(HWND child, LPARAM into) {
    wchar_t name[16] = {};
    GetClassNameW(child, name, 16);
    const std::u16string text = windowText(child);
    if (lstrcmpiW(name, L"Static") == 0 && !text.empty())
        *reinterpret_cast<std::u16string*>(into) = text;
    return TRUE;
}

LRESULT CALLBACK watchBoxes(int code, WPARAM wParam, LPARAM lParam) {
    const auto* message = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    if (code == HC_ACTION && message->message == WM_INITDIALOG) {
        ShownBox box{windowText(message->hwnd), {}};
        EnumChildWindows(message->hwnd, noteBoxText, reinterpret_cast<LPARAM>(&box.text));
        shownBoxes.push_back(box);
        EndDialog(message->hwnd, IDOK);
    }
    return CallNextHookEx(boxHook, code, wParam, lParam);
}

void sendText(HWND control, const std::u16string& text) {
    SendMessageW(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void notifyParent(HWND control, WORD code) {
    SendMessageW(GetParent(control), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code),
                 reinterpret_cast<LPARAM>(control));
}

std::string utf8Of(HWND control) {
    return limvar::utf16ToUtf8(windowText(control));
}

} // namespace

void FormTest::setUpFace() {
    shownBoxes.clear();
    boxHook = SetWindowsHookExW(WH_CALLWNDPROCRET, watchBoxes, nullptr, GetCurrentThreadId());
    ASSERT_TRUE(boxHook);
}

void FormTest::tearDownFace() {
    if (boxHook)
        UnhookWindowsHookEx(boxHook);
    boxHook = nullptr;
    for (const ShownBox& box : shownBoxes)
        EXPECT_EQ(limvar::utf16ToUtf8(box.title), "Лимварь") << "the error box's title";
    if (clipboardLock_) {
        ReleaseMutex(clipboardLock_);
        CloseHandle(clipboardLock_);
        clipboardLock_ = nullptr;
    }
}

// The test programs run side by side under one Wine server, which has one
// clipboard: a test that uses it holds it to its end.
void FormTest::holdClipboard() {
    if (clipboardLock_)
        return;
    clipboardLock_ = CreateMutexW(nullptr, FALSE, L"limvar-form-tests-clipboard");
    ASSERT_TRUE(clipboardLock_);
    WaitForSingleObject(clipboardLock_, INFINITE);
}

void FormTest::press(TClickable& control) {
    Win32Form1& f = *form_;
    for (const layout::MenuItem& m : layout::kMenuItems)
        if (&control == &f.item(m.id)) {
            SendMessageW(f.hwnd(), WM_COMMAND, MAKEWPARAM(Win32Form1::menuCommand(m.id), 0), 0);
            return;
        }
    for (const layout::Control& c : layout::kControls) {
        if (auto* label = f.controlAs<Win32Label>(c.id); label && &control == label) {
            notifyParent(label->hwnd, STN_CLICKED);
            return;
        }
        if (auto* button = f.controlAs<Win32Button>(c.id); button && &control == button) {
            if (c.id == Button1 || c.id == Button4)
                holdClipboard(); // "Вставить", "Копировать"
            SendMessageW(button->hwnd, BM_CLICK, 0, 0);
            return;
        }
    }
    FAIL() << "a control the user cannot click";
}

void FormTest::clickLine(int index) {
    SendMessageW(form_->get<ListBox1>().hwnd, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    notifyParent(form_->get<ListBox1>().hwnd, LBN_SELCHANGE);
}

void FormTest::doubleClickLine(int index) {
    clickLine(index);
    notifyParent(form_->get<ListBox1>().hwnd, LBN_DBLCLK);
}

void FormTest::type(const std::string& utf8) {
    sendText(form_->get<Edit1>().hwnd, limvar::utf8ToUtf16(utf8));
}

void FormTest::typeBytes(const std::string& cp1251) {
    sendText(form_->get<Edit1>().hwnd, limvar::cp1251ToUtf16(cp1251));
}

void FormTest::putCursor(std::size_t position) {
    SendMessageW(form_->get<Edit1>().hwnd, EM_SETSEL, position, static_cast<LPARAM>(position));
}

// The list box draws its rows from the face's rows (LBS_NODATA): the rows,
// checked against the count the list box itself reports.
std::vector<std::string> FormTest::listLines() const {
    const limvar::LinkRows& rows = form_->get<ListBox1>().Rows();
    EXPECT_EQ(SendMessageW(form_->get<ListBox1>().hwnd, LB_GETCOUNT, 0, 0),
              static_cast<LRESULT>(rows.size()))
        << "the list box's count";
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < rows.size(); ++i)
        lines.emplace_back(rows.bytes(i));
    return lines;
}

std::string FormTest::label1() const {
    return utf8Of(form_->get<Label1>().hwnd);
}

std::string FormTest::label2() const {
    return utf8Of(form_->get<Label2>().hwnd);
}

std::string FormTest::label3() const {
    return utf8Of(form_->get<Label3>().hwnd);
}

std::string FormTest::edit1() const {
    return utf8Of(form_->get<Edit1>().hwnd);
}

std::string FormTest::edit1Bytes() const {
    return limvar::utf16ToCp1251(windowText(form_->get<Edit1>().hwnd)).value_or("");
}

std::u16string FormTest::selectedText() const {
    DWORD start = 0, end = 0;
    SendMessageW(form_->get<Edit1>().hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    return windowText(form_->get<Edit1>().hwnd).substr(start, end - start);
}

std::string FormTest::caption() const {
    return utf8Of(form_->hwnd());
}

int& FormTest::beeps() {
    return form_->beeps;
}

std::vector<std::string> FormTest::errors() const {
    std::vector<std::string> out;
    for (const ShownBox& box : shownBoxes)
        out.push_back(limvar::utf16ToUtf8(box.text));
    return out;
}

std::optional<std::u16string> FormTest::clipboardText() {
    holdClipboard();
    std::optional<std::u16string> text;
    if (!OpenClipboard(nullptr)) {
        ADD_FAILURE() << "the clipboard could not be opened";
        return text;
    }
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT))
        if (const auto* chars = static_cast<const char16_t*>(GlobalLock(data))) {
            text = std::u16string(chars);
            GlobalUnlock(data);
        }
    CloseClipboard();
    return text;
}

void FormTest::setClipboardText(const std::optional<std::u16string>& text) {
    holdClipboard();
    ASSERT_TRUE(OpenClipboard(nullptr)) << "the clipboard could not be opened";
    EmptyClipboard();
    if (text) {
        const std::size_t bytes = (text->size() + 1) * sizeof(char16_t);
        HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, bytes);
        if (data) {
            std::memcpy(GlobalLock(data), text->c_str(), bytes);
            GlobalUnlock(data);
            if (!SetClipboardData(CF_UNICODETEXT, data))
                GlobalFree(data);
        }
    }
    CloseClipboard();
}
