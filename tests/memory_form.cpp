#include "tests/memory_form.h"

#include <algorithm>

void MemoryListBox::Clear() {
    rows_.clear();
    selected_ = -1;
    ++updates;
}

void MemoryListBox::Assign(limvar::LinkRows rows) {
    rows_ = std::move(rows);
    // New rows drop the selection, since its old index no longer names the same row.
    selected_ = -1;
    ++updates;
}

void MemoryListBox::Insert(int position, std::string_view bytes, long long fileLine) {
    // Inserting at the selected row moves the selection down with it: with row 3 selected,
    // inserting at 3 makes it 4.
    rows_.insert(static_cast<std::size_t>(position), bytes, fileLine);
    // As a list control does: the selection stays with its line.
    if (selected_ >= position)
        ++selected_;
    ++updates;
}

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
    // An index outside 0..Count()-1 clears the selection. Selecting is not counted in updates.
    selected_ = index >= 0 && index < Count() ? index : -1;
}

void MemoryEdit::SetText(std::u16string_view text) {
    text_ = text;
    // The cursor goes after the last character, with nothing selected.
    selStart_ = text_.size();
    selLength_ = 0;
}

void MemoryEdit::SetCursor(std::size_t position) {
    // A position past the end is clamped to the text's length.
    selStart_ = std::min(position, text_.size());
    selLength_ = 0;
}

void MemoryEdit::SelectAll() {
    selStart_ = 0;
    selLength_ = text_.size();
}

void MemoryEdit::CopyToClipboard() {
    // With no selection, the clipboard keeps what it held.
    if (selLength_ > 0)
        clipboard_.text = SelectedText();
}

void MemoryEdit::PasteFromClipboard() {
    if (!clipboard_.text)
        return;
    // The paste replaces the selection, or inserts at the cursor when the length is zero. Pasting
    // "ab" over "xyz" with start 1 and length 1 gives "xabz", with the cursor at 3.
    text_.replace(selStart_, selLength_, *clipboard_.text);
    selStart_ += clipboard_.text->size();
    selLength_ = 0;
}

MemoryForm::MemoryForm(TWindow& shownIn, std::string arguments) {
    form_ = std::make_unique<TForm1>(TForm1Controls{shownIn, ListBox1, Edit1,   Label1,  Label2,
                                                    Label3,  Button1,  Button2, Button3, Button4,
                                                    Button5, Button6,  Button7, Button8, Button9,
                                                    N2,      N3,       N4,      N6,      N7,
                                                    N8,      ZELT1,    N10,     N12,     N13},
                                     std::move(arguments));
}
