/*
 * Keeps the link rows in rows_ and gives the LISTBOX only their count (LBS_NODATA); draw() reads
 * each item's text back from rows_ by its index, so the two must stay in step. Insert and Delete
 * change the native list before rows_, and a failed insertion throws before rows_ changes. The
 * colours are kept as COLORREFs, and the background brush is owned here and deleted on replacement
 * and in the destructor.
 */
#include "win32/list_box.h"

#include "form/shown_row.h"

#include <stdexcept>

namespace {

COLORREF colourRef(TColor c) {
    return RGB(c.r, c.g, c.b);
}

} // namespace

Win32ListBox::~Win32ListBox() {
    if (brush_)
        DeleteObject(brush_);
}

void Win32ListBox::Clear() {
    rows_.clear();
    SendMessageW(hwnd, LB_RESETCONTENT, 0, 0);
}

void Win32ListBox::Assign(limvar::LinkRows rows) {
    SendMessageW(hwnd, LB_RESETCONTENT, 0, 0);
    rows_.clear();
    // One LB_SETCOUNT sizes the data-less list; rows_ takes the rows only once the count is set,
    // and stays empty if it throws.
    if (SendMessageW(hwnd, LB_SETCOUNT, rows.size(), 0) == LB_ERRSPACE)
        throw std::runtime_error("Unable to insert a line");
    rows_ = std::move(rows);
}

void Win32ListBox::Insert(int position, std::string_view bytes, long long fileLine) {
    // An index out of range, such as -1, appends: with 3 rows, position 7 becomes 3.
    if (position < 0 || position > Count())
        position = Count();
    if (SendMessageW(hwnd, LB_INSERTSTRING, static_cast<WPARAM>(position), 0) < 0)
        throw std::runtime_error("Unable to insert a line");
    // The LISTBOX entry carries no string; the bytes and file line live only in rows_.
    rows_.insert(static_cast<std::size_t>(position), bytes, fileLine);
}

void Win32ListBox::Delete(int index) {
    if (index < 0 || index >= Count())
        return;
    SendMessageW(hwnd, LB_DELETESTRING, static_cast<WPARAM>(index), 0);
    rows_.erase(static_cast<std::size_t>(index));
}

int Win32ListBox::ItemIndex() const {
    return static_cast<int>(SendMessageW(hwnd, LB_GETCURSEL, 0, 0));
}

void Win32ListBox::SetItemIndex(int index) {
    // Any index out of range becomes -1, which clears the selection.
    if (index < 0 || index >= Count())
        index = -1;
    SendMessageW(hwnd, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void Win32ListBox::SetColor(TColor colour) {
    backColour_ = colourRef(colour);
    if (brush_)
        DeleteObject(brush_);
    // The old brush is released before its replacement; background() hands this one out for
    // WM_CTLCOLORLISTBOX.
    brush_ = CreateSolidBrush(backColour_);
    InvalidateRect(hwnd, nullptr, TRUE);
}

void Win32ListBox::SetFontColor(TColor colour) {
    textColour_ = colourRef(colour);
    InvalidateRect(hwnd, nullptr, TRUE);
}

HBRUSH Win32ListBox::background() const {
    // Until a colour is set, this falls back to the system's info-background brush, which is not
    // deleted here.
    return brush_ ? brush_ : GetSysColorBrush(COLOR_INFOBK);
}

void Win32ListBox::draw(const DRAWITEMSTRUCT& item) const {
    HDC dc = item.hDC;
    RECT r = item.rcItem;
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    // itemID is unsigned, so the -1 sent to draw the focus of an empty list is past rows_, and
    // only the background and focus are drawn.
    const bool valid = item.itemID < rows_.size();
    SetBkColor(dc, selected ? GetSysColor(COLOR_HIGHLIGHT) : backColour_);
    SetTextColor(dc, selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : textColour_);
    // The row's background, then its text as every face draws a row (its
    // start, control bytes as marks), never markup, "&" included.
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
    if (valid) {
        const std::u16string text = shownRow(rows_.bytes(item.itemID));
        RECT textRect = r;
        textRect.left += 2;
        DrawTextW(dc, reinterpret_cast<const wchar_t*>(text.data()), static_cast<int>(text.size()),
                  &textRect, DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER | DT_LEFT);
    }
    if (item.itemState & ODS_FOCUS)
        DrawFocusRect(dc, &r);
}
