// The in-memory face: the form's controls kept in memory, recording what
// the window would show (captions, rows, colours, beeps, error boxes, the
// clipboard), so that the form's commands run and are tested without a
// toolkit. It is a third face beside Qt and Win32, not a stand-in for the
// form: TForm1 and every command run as in the program, on real files.
#pragma once

#include "form/controls.h"
#include "form/face_roster.h"
#include "form/form1.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class MemoryListBox : public TListBox {
public:
    void Clear() override;
    void Assign(limvar::LinkRows rows) override;
    void Insert(int position, std::string_view bytes, long long fileLine) override;
    void Delete(int index) override;
    const limvar::LinkRows& Rows() const override { return rows_; }
    int ItemIndex() const override { return selected_; }
    void SetItemIndex(int index) override;
    void SetColor(TColor background) override { color = background; }
    void SetFontColor(TColor text) override { fontColor = text; }

    std::optional<TColor> color;     // nothing: the face's own (clInfoBk)
    std::optional<TColor> fontColor; // nothing: the face's own (clWindowText)
    int updates = 0;                 // changes of the content

private:
    limvar::LinkRows rows_;
    int selected_ = -1;
};

// The clipboard the address box copies to and pastes from.
struct MemoryClipboard {
    std::optional<std::u16string> text; // nothing: no text on it
};

class MemoryEdit : public TEdit {
public:
    explicit MemoryEdit(MemoryClipboard& clipboard) : clipboard_(clipboard) {}
    std::u16string Text() const override { return text_; }
    void SetText(std::u16string_view text) override;
    void Clear() override { SetText({}); }
    void SelectAll() override;
    void SetSelStart(std::size_t position) override { SetCursor(position); }
    void CopyToClipboard() override;
    void PasteFromClipboard() override;

    // The selected part, as [start, start + length).
    std::u16string SelectedText() const { return text_.substr(selStart_, selLength_); }
    void SetCursor(std::size_t position);

private:
    MemoryClipboard& clipboard_;
    std::u16string text_;
    std::size_t selStart_ = 0;
    std::size_t selLength_ = 0;
};

class MemoryLabel : public TLabel {
public:
    explicit MemoryLabel(std::u16string caption = {}) : caption(std::move(caption)) {}
    void SetCaption(std::u16string_view text) override { caption = text; }
    std::u16string caption;
};

class MemoryButton : public TButton {};
class MemoryMenuItem : public TMenuItem {};

class MemoryWindow : public TWindow {
public:
    void SetCaption(std::u16string_view text) override { caption = text; }
    void Close() override { closed = true; }
    void Beep() override { ++beeps; }
    void ShowErrorBox(std::u16string_view text) override { errors.emplace_back(text); }

    std::u16string caption = u"Лимварь";
    bool closed = false;
    int beeps = 0;
    std::vector<std::u16string> errors; // the texts of the error boxes, in order
};

using MemoryControls =
    FaceRoster<MemoryListBox, MemoryEdit, MemoryLabel, MemoryButton, MemoryMenuItem>;

// The whole window in memory, its controls built from the layout and kept
// by their identifiers (get<ControlId::ListBox1>()). Building it runs
// FormCreate, as the program's start does.
class MemoryForm : public MemoryControls {
public:
    explicit MemoryForm(std::string arguments = {}) : MemoryForm(window, std::move(arguments)) {}
    // The window's caption, beeps and error boxes go to shownIn instead.
    explicit MemoryForm(TWindow& shownIn, std::string arguments = {});

    TForm1& logic() { return *form_; }

    MemoryClipboard clipboard;
    MemoryWindow window;

private:
    std::unique_ptr<TForm1> form_;
};
