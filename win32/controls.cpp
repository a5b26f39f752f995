/*
 * Implements the native controls' text and selection calls by sending Win32 messages to each
 * control's hwnd. A u16string is passed as wchar_t, since both are UTF-16 on Windows.
 */
#include "win32/controls.h"

#include <algorithm>

std::u16string windowText(HWND hwnd) {
    const int length = GetWindowTextLengthW(hwnd);
    // Leaves room for the terminating NUL that GetWindowTextW writes. The resize then trims to the
    // count actually copied, or to empty when it returns zero.
    std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
    const int got = GetWindowTextW(hwnd, reinterpret_cast<wchar_t*>(text.data()), length + 1);
    text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
    return text;
}

void setWindowText(HWND hwnd, std::u16string_view text) {
    const std::u16string z(text); // NUL-terminated
    SetWindowTextW(hwnd, reinterpret_cast<const wchar_t*>(z.c_str()));
}

void Win32Label::SetCaption(std::u16string_view caption) {
    setWindowText(hwnd, caption);
}

std::u16string Win32Edit::Text() const {
    return windowText(hwnd);
}

void Win32Edit::SetText(std::u16string_view text) {
    setWindowText(hwnd, text);
}

void Win32Edit::SelectAll() {
    SendMessageW(hwnd, EM_SETSEL, 0, -1);
}

void Win32Edit::SetSelStart(std::size_t position) {
    // A position past the text puts the cursor at its end.
    const auto at = static_cast<WPARAM>(std::min<std::size_t>(position, Text().size()));
    // Start and end at the same position give a caret with no selection, which is then scrolled
    // into view.
    SendMessageW(hwnd, EM_SETSEL, at, static_cast<LPARAM>(at));
    SendMessageW(hwnd, EM_SCROLLCARET, 0, 0);
}

void Win32Edit::CopyToClipboard() {
    SendMessageW(hwnd, WM_COPY, 0, 0);
}

void Win32Edit::PasteFromClipboard() {
    SendMessageW(hwnd, WM_PASTE, 0, 0);
}
