/*
 * Keeps the window's controls as plain values so that the form's commands can run without a
 * toolkit. Every change to the list's content adds one to updates, which the tests compare before
 * and after a command. The list's selection follows its row across inserts and deletes, as a list
 * control's does. The edit box keeps a selection of start and length and shares one
 * MemoryClipboard with the form for copy and paste. The form's constructor first owns one control
 * for each layout entry and menu item, and only then builds TForm1, so the controls already exist
 * when TForm1 is built.
 */
#include "tests/form/memory_form.h"

#include <algorithm>

void MemoryListBox::Clear() {
    rows_.clear();
    selected_ = -1;
    ++updates;
}

void MemoryListBox::Assign(limvar::LinkRows rows) {
    rows_ = std::move(rows);
    selected_ = -1;
    ++updates;
}

// If selected is 2, an insert at 1 makes it 3, while an insert at 3 leaves it at 2.
void MemoryListBox::Insert(int position, std::string_view bytes, long long fileLine) {
    rows_.insert(static_cast<std::size_t>(position), bytes, fileLine);
    // As a list control does: the selection stays with its line.
    if (selected_ >= position)
        ++selected_;
    ++updates;
}

// If selected is 2, deleting row 2 clears the selection to -1, while deleting row 0 makes it 1.
void MemoryListBox::Delete(int index) {
    rows_.erase(static_cast<std::size_t>(index));
    // As a list control does: the selection goes with its line.
    if (selected_ == index)
        selected_ = -1;
    else if (selected_ > index)
        --selected_;
    ++updates;
}

void MemoryListBox::SetItemIndex(int index) {
    // An index outside the rows becomes -1: with 3 rows, 5 and -7 both clear the selection.
    selected_ = index >= 0 && index < Count() ? index : -1;
}

void MemoryEdit::SetText(std::u16string_view text) {
    text_ = text;
    // Setting text puts the cursor after its last character with nothing selected.
    selStart_ = text_.size();
    selLength_ = 0;
}

void MemoryEdit::SetCursor(std::size_t position) {
    // A position past the end is clamped to the end: 9 in "abc" becomes 3.
    selStart_ = std::min(position, text_.size());
    selLength_ = 0;
}

void MemoryEdit::SelectAll() {
    selStart_ = 0;
    selLength_ = text_.size();
}

void MemoryEdit::CopyToClipboard() {
    // With nothing selected, the clipboard keeps what it held.
    if (selLength_ > 0)
        clipboard_.text = SelectedText();
}

void MemoryEdit::PasteFromClipboard() {
    if (!clipboard_.text)
        return;
    // The pasted text replaces the selection, and the cursor goes after it: "abc" with "b"
    // selected and "XY" pasted gives "aXYc", cursor 3.
    text_.replace(selStart_, selLength_, *clipboard_.text);
    selStart_ += clipboard_.text->size();
    selLength_ = 0;
}

MemoryForm::MemoryForm(TWindow& shownIn, std::string arguments) {
    for (const layout::Control& c : layout::kControls) {
        switch (c.kind) {
        case layout::Kind::List:
            own(c.id, std::make_unique<MemoryListBox>());
            break;
        case layout::Kind::Edit:
            own(c.id, std::make_unique<MemoryEdit>(clipboard));
            break;
        case layout::Kind::Label:
            own(c.id, std::make_unique<MemoryLabel>(std::u16string(c.caption)));
            break;
        case layout::Kind::Button:
            own(c.id, std::make_unique<MemoryButton>());
            break;
        }
    }
    for (const layout::MenuItem& m : layout::kMenuItems)
        own(m.id, std::make_unique<MemoryMenuItem>());
    // TForm1 is built last, after every control is owned.
    form_ = std::make_unique<TForm1>(forForm(shownIn), std::move(arguments));
}
