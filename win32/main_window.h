// The Win32 face of the main window: every control a native control placed
// from the layout table (form/layout.h) and scaled to the window's DPI, the
// menu built in code, the fonts, tool tips, colours and keys; the form's
// logic (TForm1) runs over them. The window holds no behaviour of its own:
// it hands each notification to the control the form bound.
#pragma once

#include "form/controls.h"
#include "form/face_roster.h"
#include "form/form1.h"
#include "form/layout.h"
#include "win32/controls.h"
#include "win32/list_box.h"

#include <memory>
#include <string>
#include <windows.h>

using Win32Controls = FaceRoster<Win32ListBox, Win32Edit, Win32Label, Win32Button, Win32MenuItem>;

// The controls are built from the layout and kept by their identifiers
// (get<ControlId::ListBox1>()).
class Win32Form1 : public TWindow, public Win32Controls {
public:
    // Builds the window, hidden, and runs FormCreate. arguments: the command
    // line after the program's own path.
    explicit Win32Form1(std::string arguments = {});
    ~Win32Form1() override;
    Win32Form1(const Win32Form1&) = delete;
    Win32Form1& operator=(const Win32Form1&) = delete;

    // Centres the window on its monitor's work area and shows it with the
    // focus on "Закрыть".
    void showCentred();

    // What the message loop does with a key before the dialog manager sees
    // it: Esc presses "Закрыть", Enter only the focused button. True when
    // the key was used.
    bool preTranslate(const MSG& msg);
    // One message of the loop: the keys above, Tab between the tab stops,
    // then the window procedures.
    void processMessage(MSG& msg);

    HWND hwnd() const { return hwnd_; }
    TForm1& logic() { return *form_; }
    // The native control of a control of the layout.
    HWND control(layout::ControlId id) const { return handles_[id]; }
    // The WM_COMMAND identifier of a menu item: kMenuBase + its place in
    // layout::kMenuItems.
    static constexpr UINT kMenuBase = 200;
    static UINT menuCommand(layout::MenuItemId id) {
        return kMenuBase + static_cast<UINT>(layout::indexOf(id));
    }

    void SetCaption(std::u16string_view caption) override;
    void Close() override;
    void Beep() override;
    void ShowErrorBox(std::u16string_view text) override;

    // When set, the window's destruction ends the message loop (the
    // program's window); tests leave it off.
    bool quitOnDestroy = false;

private:
    static LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    void onCommand(WPARAM wParam, LPARAM lParam);
    void createControls();
    void createControl(const layout::Control& control);
    void createMenu();
    void createToolTips();
    // Fonts, places and sizes for this DPI.
    void applyDpi(UINT dpi);
    int scaled(int pixels) const { return MulDiv(pixels, static_cast<int>(dpi_), 96); }

    HWND hwnd_ = nullptr;
    HWND toolTip_ = nullptr;
    layout::ById<layout::ControlId, HWND> handles_;
    layout::ById<layout::ControlId, HFONT> fonts_;
    HICON icons_[2] = {};        // the window's big and small icons
    HBRUSH infoBrush_ = nullptr; // the box's clInfoBk
    UINT dpi_ = 96;
    std::unique_ptr<TForm1> form_;
};

// The face of the window's font: "MS Sans Serif" where the system has it
// with Cyrillic letters, else "Microsoft Sans Serif", else "MS Shell Dlg".
std::wstring windowFontFace();
