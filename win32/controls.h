// The Win32 face's plain controls: a push button, a label, the address box
// and a menu item, each a native control (BUTTON, STATIC, EDIT, a menu
// command) that is also the form's control. The window routes the
// notifications of each (BN_CLICKED, STN_CLICKED, WM_COMMAND of a menu
// item) to its Click().
#pragma once

#include "form/controls.h"

#include <windows.h>

class Win32Button : public TButton {
public:
    HWND hwnd = nullptr;
};

class Win32MenuItem : public TMenuItem {};

class Win32Label : public TLabel {
public:
    HWND hwnd = nullptr;
    // The text is shown as given: "&" marks an accelerator (the STATIC's
    // default), "&&" shows one "&".
    void SetCaption(std::u16string_view caption) override;
};

// The address box. Copy and paste are the EDIT's own (WM_COPY, WM_PASTE),
// over the system clipboard.
class Win32Edit : public TEdit {
public:
    HWND hwnd = nullptr;
    std::u16string Text() const override;
    void SetText(std::u16string_view text) override;
    void Clear() override { SetText({}); }
    void SelectAll() override;
    void SetSelStart(std::size_t position) override;
    void CopyToClipboard() override;
    void PasteFromClipboard() override;
};

// The text of a window as UTF-16 (GetWindowTextW), and setting it.
std::u16string windowText(HWND hwnd);
void setWindowText(HWND hwnd, std::u16string_view text);
