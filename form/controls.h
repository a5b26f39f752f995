// The window's controls as the form's commands see them: what each command
// uses of a list, a box, a label, a button or a menu item, and nothing more.
// A toolkit's face implements them with its own widgets (Qt, Win32's
// LISTBOX/EDIT/STATIC/BUTTON and menus, or memory in the tests) and calls
// Click() and DblClick() when the user does so.
#pragma once

#include "links/link_rows.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// What a control raises; the form binds each one to its handler.
using TNotifyEvent = std::function<void()>;

// A control of the window's layout (form/layout.h): the list, the address
// box, a label or a button. A face hands the form its controls as these, by
// their identifiers, each one of its kind's interface below.
class TControl {
public:
    virtual ~TControl() = default;
};

// A control the user clicks. The face calls Click() for a click (or, for a
// list, a move of its selection by keyboard); setting a control from code
// raises nothing.
class TClickable {
public:
    TNotifyEvent OnClick;
    void Click() {
        if (OnClick)
            OnClick();
    }

protected:
    ~TClickable() = default;
};

// An RGB colour.
struct TColor {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(TColor, TColor) = default;
};
inline constexpr TColor clBlack{0, 0, 0}; // the list's clNone background
inline constexpr TColor clRed{255, 0, 0};

// The list's lines, as the file's bytes (Windows-1251) in one block with a
// span per row that also says which file line the row came from. A face
// keeps the rows in a limvar::LinkRows and turns a row into text only when
// it paints it.
class TListBox : public TControl, public TClickable {
public:
    virtual ~TListBox() = default;
    TNotifyEvent OnDblClick;
    void DblClick() {
        if (OnDblClick)
            OnDblClick();
    }

    virtual void Clear() = 0;
    // The whole content at once: one update of the control, the block moved
    // in as it is.
    virtual void Assign(limvar::LinkRows rows) = 0;
    // fileLine: the line's index among the list file's lines; -1 when unknown.
    virtual void Insert(int position, std::string_view bytes, long long fileLine) = 0;
    void Add(std::string_view bytes, long long fileLine) { Insert(Count(), bytes, fileLine); }
    // The row goes with its line of the list file: rows from later lines of
    // the file move up by one.
    virtual void Delete(int index) = 0;
    virtual const limvar::LinkRows& Rows() const = 0;
    int Count() const { return static_cast<int>(Rows().size()); }
    // The line's bytes, valid until the list changes.
    std::string_view Line(int index) const { return Rows().bytes(static_cast<std::size_t>(index)); }
    // The line's index among the list file's lines; -1 when unknown.
    long long FileLine(int index) const { return Rows().fileLine(static_cast<std::size_t>(index)); }
    // The selected line, -1 when none.
    virtual int ItemIndex() const = 0;
    // An index outside the lines selects nothing; no click is raised.
    virtual void SetItemIndex(int index) = 0;
    // What the list control reports as its number of selected lines: -1 for
    // a list that allows one selected line at most.
    int SelCount() const { return -1; }
    virtual void SetColor(TColor background) = 0;
    virtual void SetFontColor(TColor text) = 0;
};

// The address box. Its text is Unicode (UTF-16); the clipboard is the
// face's, reached only through the box.
class TEdit : public TControl {
public:
    virtual ~TEdit() = default;
    virtual std::u16string Text() const = 0;
    virtual void SetText(std::u16string_view text) = 0;
    virtual void Clear() = 0;
    virtual void SelectAll() = 0;
    // Puts the cursor before the character at position (0: the start), so
    // that the box shows the text from there; nothing is selected.
    virtual void SetSelStart(std::size_t position) = 0;
    // Copies the selection; an empty selection leaves the clipboard as it is.
    virtual void CopyToClipboard() = 0;
    // Replaces the selection with the clipboard's text, if it holds any.
    virtual void PasteFromClipboard() = 0;
};

// A one-line caption. "&" marks an accelerator ("&&" shows one "&"); the
// text is never markup.
class TLabel : public TControl, public TClickable {
public:
    virtual ~TLabel() = default;
    virtual void SetCaption(std::u16string_view caption) = 0;
};

class TButton : public TControl, public TClickable {
public:
    virtual ~TButton() = default;
};

class TMenuItem : public TClickable {
public:
    virtual ~TMenuItem() = default;
};

// The window itself, and what the form asks of the system around it.
class TWindow {
public:
    virtual ~TWindow() = default;
    virtual void SetCaption(std::u16string_view caption) = 0;
    virtual void Close() = 0;
    // The system's default sound.
    virtual void Beep() = 0;
    // The error box: titled "Лимварь", an error icon, OK; waits for OK.
    virtual void ShowErrorBox(std::u16string_view text) = 0;
};
