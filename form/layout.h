// The window's layout, written once for every face: each control's kind,
// place and size in the client area (pixels at 96 dpi), its caption and
// hint, its place in the tab order and its font. The Qt and the Win32 faces
// both build their controls from this table.
#pragma once

#include "form/texts.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace layout {

inline constexpr int kClientWidth = 408;
inline constexpr int kClientHeight = 320;

// The window's font: "MS Sans Serif", 11 pixels high (8 points at 96 dpi).
inline constexpr std::u16string_view kFontFace = u"MS Sans Serif";
inline constexpr int kFontHeight = 11;

enum class Kind { List, Edit, Label, Button };

// Every control of the window under its design name, in the order of
// kControls: the form, the faces and the tests name a control by this.
enum class ControlId {
    ListBox1,
    Edit1,
    Button7,
    Label3,
    Label1,
    Label2,
    Button1,
    Button5,
    Button4,
    Button9,
    Button3,
    Button6,
    Button8,
    Button2,
};

struct Font {
    int height = kFontHeight; // pixels
    bool bold = false;
};

struct Control {
    ControlId id;
    std::string_view name; // the design name, as id says it
    Kind kind;
    int left, top, width, height;
    texts::Text caption; // the caption or text at start
    texts::Text hint;    // the tool tip; empty: none
    int tabOrder;        // -1: not a tab stop
    Font font;
};

inline constexpr Font kBold{kFontHeight, true};

// One row a control. tabOrder: the place in the order the Tab key visits,
// from "Закрыть" (0) to "Сделать BAK" (last).
// clang-format off
inline constexpr Control kControls[] = {
    {ControlId::ListBox1, "ListBox1", Kind::List, 8, 8, 393, 177, {}, {}, 8, {}},
    {ControlId::Edit1, "Edit1", Kind::Edit, 8, 192, 361, 21, {}, {}, 2, {}},
    {ControlId::Button7, "Button7", Kind::Button, 368, 189, 33, 25, texts::kOpen, texts::kOpenHint,
     7, {13, true}},
    {ControlId::Label3, "Label3", Kind::Label, 320, 216, 81, 13, texts::kMyIp, texts::kMyIp,
     -1, {}},
    {ControlId::Label1, "Label1", Kind::Label, 13, 224, 292, 25, {}, {}, -1, kBold},
    {ControlId::Label2, "Label2", Kind::Label, 320, 232, 73, 17, {}, {}, -1, {}},
    {ControlId::Button1, "Button1", Kind::Button, 8, 256, 94, 25, texts::kInsert,
     texts::kInsertHint, 4, {}},
    {ControlId::Button5, "Button5", Kind::Button, 108, 256, 94, 25, texts::kFilter, {}, 5, {}},
    {ControlId::Button4, "Button4", Kind::Button, 210, 256, 94, 25, texts::kCopy, {}, 3, {}},
    {ControlId::Button9, "Button9", Kind::Button, 312, 256, 94, 25, texts::kMakeBak, {}, 10, {}},
    {ControlId::Button3, "Button3", Kind::Button, 8, 288, 94, 25, texts::kAdd, {}, 1, {}},
    {ControlId::Button6, "Button6", Kind::Button, 108, 288, 94, 25, texts::kShowAll, {}, 6, {}},
    {ControlId::Button8, "Button8", Kind::Button, 210, 288, 94, 25, texts::kDelete, {}, 9, {}},
    {ControlId::Button2, "Button2", Kind::Button, 312, 288, 94, 25, texts::kClose, {}, 0, {}},
};
// clang-format on

// The number of tab stops: tabOrder runs from 0 to kTabStops - 1.
inline constexpr int kTabStops = 11;

// The control at a place in the tab order, 0 to kTabStops - 1.
constexpr const Control& tabStop(int order) {
    for (const Control& c : kControls)
        if (c.tabOrder == order)
            return c;
    throw "no control at that place in the tab order";
}

// Every place in the tab order is held by exactly one control.
consteval bool tabOrderWhole() {
    for (int order = 0; order < kTabStops; ++order) {
        int holders = 0;
        for (const Control& c : kControls)
            holders += c.tabOrder == order;
        if (holders != 1)
            return false;
    }
    return true;
}
static_assert(tabOrderWhole());

// The menu bar: "Сеть" (N1) and "Прочее" (N9), each item under its design
// name, in the order shown; a separator (N5) stands before "Отключка".
enum class Menu { Net, Other };

// Every item of the two menus under its design name, in the order of
// kMenuItems.
enum class MenuItemId { N3, N4, N6, N8, N7, N2, ZELT1, N10, N12, N13 };

struct MenuItem {
    MenuItemId id;
    std::string_view name; // the design name, as id says it
    Menu menu;
    texts::Text caption;
    bool separatorBefore;
};

inline constexpr MenuItem kMenuItems[] = {
    {MenuItemId::N3, "N3", Menu::Net, texts::kTarvika, false},
    {MenuItemId::N4, "N4", Menu::Net, texts::kZomogo, false},
    {MenuItemId::N6, "N6", Menu::Net, texts::kElborat, false},
    {MenuItemId::N8, "N8", Menu::Net, texts::kZoruzavezer, false},
    {MenuItemId::N7, "N7", Menu::Net, texts::kYandex, false},
    {MenuItemId::N2, "N2", Menu::Net, texts::kHangUp, true},
    {MenuItemId::ZELT1, "ZELT1", Menu::Other, texts::kZelt, false},
    {MenuItemId::N10, "N10", Menu::Other, texts::kExtractLinks, false},
    {MenuItemId::N12, "N12", Menu::Other, texts::kEdit, false},
    {MenuItemId::N13, "N13", Menu::Other, texts::kWelda, false},
};

// Each row of a table stands at the place its identifier names, so that a
// row is found by its identifier and the identifiers name every row.
template <class Row, std::size_t N> consteval bool inIdentifierOrder(const Row (&rows)[N]) {
    for (std::size_t i = 0; i < N; ++i)
        if (static_cast<std::size_t>(rows[i].id) != i)
            return false;
    return true;
}
static_assert(inIdentifierOrder(kControls));
static_assert(inIdentifierOrder(kMenuItems));

constexpr std::size_t indexOf(ControlId id) {
    return static_cast<std::size_t>(id);
}
constexpr std::size_t indexOf(MenuItemId id) {
    return static_cast<std::size_t>(id);
}

constexpr const Control& control(ControlId id) {
    return kControls[indexOf(id)];
}
constexpr const MenuItem& menuItem(MenuItemId id) {
    return kMenuItems[indexOf(id)];
}

// How many identifiers a table has: ControlId's or MenuItemId's.
template <class Id> inline constexpr std::size_t kCount = 0;
template <> inline constexpr std::size_t kCount<ControlId> = std::size(kControls);
template <> inline constexpr std::size_t kCount<MenuItemId> = std::size(kMenuItems);

// One T for each identifier of a table, found by the identifier.
template <class Id, class T> class ById {
public:
    T& operator[](Id id) { return items_[indexOf(id)]; }
    const T& operator[](Id id) const { return items_[indexOf(id)]; }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::array<T, kCount<Id>> items_{};
};

} // namespace layout
