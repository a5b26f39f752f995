// The link list: a native LISTBOX without data of its own (LBS_NODATA,
// drawn by the window from the rows kept here), so that 50,001 lines are
// one LB_SETCOUNT instead of 50,001 insertions. The window routes
// LBN_SELCHANGE to Click() and LBN_DBLCLK to DblClick(); setting the
// selection from code raises nothing.
#pragma once

#include "form/controls.h"

#include <windows.h>

class Win32ListBox : public TListBox {
public:
    HWND hwnd = nullptr;

    void Clear() override;
    void Assign(limvar::LinkRows rows) override;
    void Insert(int position, std::string_view bytes, long long fileLine) override;
    void Delete(int index) override;
    const limvar::LinkRows& Rows() const override { return rows_; }
    int ItemIndex() const override;
    void SetItemIndex(int index) override;
    void SetColor(TColor background) override;
    void SetFontColor(TColor text) override;

    // What the window answers to WM_CTLCOLORLISTBOX and WM_DRAWITEM.
    HBRUSH background() const;
    void draw(const DRAWITEMSTRUCT& item) const;

    Win32ListBox() = default;
    ~Win32ListBox() override;
    Win32ListBox(const Win32ListBox&) = delete;
    Win32ListBox& operator=(const Win32ListBox&) = delete;

private:
    limvar::LinkRows rows_;
    COLORREF backColour_ = GetSysColor(COLOR_INFOBK);
    COLORREF textColour_ = GetSysColor(COLOR_WINDOWTEXT);
    HBRUSH brush_ = nullptr; // set with a colour of the form's; else the system's
};
