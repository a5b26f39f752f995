// The window's layout, written once for every face: each control's kind,
// place and size in the client area (pixels at 96 dpi), its caption and
// hint, its place in the tab order and its font. The Qt and the Win32 faces
// both build their controls from this table.
#pragma once

#include "form/texts.h"

#include <string_view>

namespace layout {

inline constexpr int kClientWidth = 408;
inline constexpr int kClientHeight = 320;

// The window's font: "MS Sans Serif", 11 pixels high (8 points at 96 dpi).
inline constexpr std::u16string_view kFontFace = u"MS Sans Serif";
inline constexpr int kFontHeight = 11;

enum class Kind { List, Edit, Label, Button };

struct Font {
    int height = kFontHeight; // pixels
    bool bold = false;
};

struct Control {
    std::string_view name;
    Kind kind;
    int left, top, width, height;
    texts::Text caption; // the caption or text at start
    texts::Text hint;    // the tool tip; empty: none
    int tabOrder;        // -1: not a tab stop
    Font font;
};

inline constexpr Font kBold{kFontHeight, true};

// tabOrder: the place in the order the Tab key visits, from "Закрыть" (0)
// to "Сделать BAK" (last).
inline constexpr Control kControls[] = {
    {"ListBox1", Kind::List, 8, 8, 393, 177, {}, {}, 8, {}},
    {"Edit1", Kind::Edit, 8, 192, 361, 21, {}, {}, 2, {}},
    {"Button7", Kind::Button, 368, 189, 33, 25, texts::kOpen, texts::kOpenHint, 7, {13, true}},
    {"Label3", Kind::Label, 320, 216, 81, 13, texts::kMyIp, texts::kMyIp, -1, {}},
    {"Label1", Kind::Label, 13, 224, 292, 25, {}, {}, -1, kBold},
    {"Label2", Kind::Label, 320, 232, 73, 17, {}, {}, -1, {}},
    {"Button1", Kind::Button, 8, 256, 94, 25, texts::kInsert, texts::kInsertHint, 4, {}},
    {"Button5", Kind::Button, 108, 256, 94, 25, texts::kFilter, {}, 5, {}},
    {"Button4", Kind::Button, 210, 256, 94, 25, texts::kCopy, {}, 3, {}},
    {"Button9", Kind::Button, 312, 256, 94, 25, texts::kMakeBak, {}, 10, {}},
    {"Button3", Kind::Button, 8, 288, 94, 25, texts::kAdd, {}, 1, {}},
    {"Button6", Kind::Button, 108, 288, 94, 25, texts::kShowAll, {}, 6, {}},
    {"Button8", Kind::Button, 210, 288, 94, 25, texts::kDelete, {}, 9, {}},
    {"Button2", Kind::Button, 312, 288, 94, 25, texts::kClose, {}, 0, {}},
};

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

struct MenuItem {
    std::string_view name;
    Menu menu;
    texts::Text caption;
    bool separatorBefore;
};

inline constexpr MenuItem kMenuItems[] = {
    {"N3", Menu::Net, texts::kTarvika, false},   {"N4", Menu::Net, texts::kZomogo, false},
    {"N6", Menu::Net, texts::kElborat, false},   {"N8", Menu::Net, texts::kZoruzavezer, false},
    {"N7", Menu::Net, texts::kYandex, false},    {"N2", Menu::Net, texts::kHangUp, true},
    {"ZELT1", Menu::Other, texts::kZelt, false}, {"N10", Menu::Other, texts::kExtractLinks, false},
    {"N12", Menu::Other, texts::kEdit, false},   {"N13", Menu::Other, texts::kWelda, false},
};

} // namespace layout
