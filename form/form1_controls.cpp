// Which member of TForm1 holds each control of the layout, and which handler
// each of its events runs: the one place that binds the window's controls to
// the form.
#include "form/form1.h"

#include <stdexcept>
#include <type_traits>
#include <variant>

namespace {

using layout::ControlId;
using layout::MenuItemId;
using Handler = void (TForm1::*)();

// The member that holds a control, as its kind's interface: the
// alternatives stand in the order of layout::Kind.
using Member =
    std::variant<TListBox * TForm1::*, TEdit * TForm1::*, TLabel * TForm1::*, TButton * TForm1::*>;

struct ControlBinding {
    ControlId id;
    Member member;
    Handler onClick = nullptr;    // nothing: the control raises nothing
    Handler onDblClick = nullptr; // the list's
};

struct MenuItemBinding {
    MenuItemId id;
    TMenuItem* TForm1::*member;
    Handler onClick;
};

// In the order of layout::kControls.
constexpr ControlBinding kControlBindings[] = {
    {ControlId::ListBox1, &TForm1::ListBox1, &TForm1::ListBox1Click, &TForm1::ListBox1DblClick},
    {ControlId::Edit1, &TForm1::Edit1},
    {ControlId::Button7, &TForm1::Button7, &TForm1::Button7Click},
    {ControlId::Label3, &TForm1::Label3, &TForm1::Label3Click},
    {ControlId::Label1, &TForm1::Label1},
    {ControlId::Label2, &TForm1::Label2},
    {ControlId::Button1, &TForm1::Button1, &TForm1::Button1Click},
    {ControlId::Button5, &TForm1::Button5, &TForm1::Button5Click},
    {ControlId::Button4, &TForm1::Button4, &TForm1::Button4Click},
    {ControlId::Button9, &TForm1::Button9, &TForm1::Button9Click},
    {ControlId::Button3, &TForm1::Button3, &TForm1::Button3Click},
    {ControlId::Button6, &TForm1::Button6, &TForm1::Button6Click},
    {ControlId::Button8, &TForm1::Button8, &TForm1::Button8Click},
    {ControlId::Button2, &TForm1::Button2, &TForm1::Button2Click},
};

// In the order of layout::kMenuItems. "ЗоМоГо" (N4) and "Zoruzavezer" (N8)
// share the handlers of their neighbours.
constexpr MenuItemBinding kMenuItemBindings[] = {
    {MenuItemId::N3, &TForm1::N3, &TForm1::N3Click},
    {MenuItemId::N4, &TForm1::N4, &TForm1::N5Click},
    {MenuItemId::N6, &TForm1::N6, &TForm1::N6Click},
    {MenuItemId::N8, &TForm1::N8, &TForm1::N7Click},
    {MenuItemId::N7, &TForm1::N7, &TForm1::N7Click},
    {MenuItemId::N2, &TForm1::N2, &TForm1::N2Click},
    {MenuItemId::ZELT1, &TForm1::ZELT1, &TForm1::ZELT1Click},
    {MenuItemId::N10, &TForm1::N10, &TForm1::N10Click},
    {MenuItemId::N12, &TForm1::N12, &TForm1::N12Click},
    {MenuItemId::N13, &TForm1::N13, &TForm1::N13Click},
};

// Every control and item of the layout has its binding, at its place, held
// as its kind's interface.
consteval bool bindingsWhole() {
    if (std::size(kControlBindings) != std::size(layout::kControls) ||
        std::size(kMenuItemBindings) != std::size(layout::kMenuItems))
        return false;
    for (std::size_t i = 0; i < std::size(kControlBindings); ++i) {
        const ControlBinding& b = kControlBindings[i];
        const layout::Kind kind = layout::kControls[i].kind;
        if (b.id != layout::kControls[i].id || b.member.index() != static_cast<std::size_t>(kind))
            return false;
    }
    for (std::size_t i = 0; i < std::size(kMenuItemBindings); ++i)
        if (kMenuItemBindings[i].id != layout::kMenuItems[i].id)
            return false;
    return true;
}
static_assert(bindingsWhole());

// What an event runs: the handler, through the one place that shows what
// escapes it; nothing for no handler.
TNotifyEvent eventOf(TForm1& form, Handler handler) {
    if (!handler)
        return nullptr;
    return [&form, handler] { form.runHandler([&] { (form.*handler)(); }); };
}

// Keeps the face's control in its member of the form, as its kind's
// interface, and binds its events: a click only where one is raised (not by
// the address box), a double click only to the list.
template <class T>
void keep(TForm1& form, T* TForm1::*member, TControl* control, const ControlBinding& b) {
    if (!control)
        throw std::logic_error("The face built no such control");
    T& kept = dynamic_cast<T&>(*control);
    form.*member = &kept;
    if constexpr (std::is_base_of_v<TClickable, T>)
        kept.OnClick = eventOf(form, b.onClick);
    else if (b.onClick)
        throw std::logic_error("A click handler for a control that raises no click");
    if constexpr (std::is_same_v<T, TListBox>)
        kept.OnDblClick = eventOf(form, b.onDblClick);
    else if (b.onDblClick)
        throw std::logic_error("A double click handler for a control that raises none");
}

template <class T> void release(T* control) {
    if constexpr (std::is_base_of_v<TClickable, T>)
        control->OnClick = nullptr;
    if constexpr (std::is_same_v<T, TListBox>)
        control->OnDblClick = nullptr;
}

} // namespace

void TForm1::takeControls(const TForm1Controls& c) {
    for (const ControlBinding& b : kControlBindings)
        std::visit([&](auto member) { keep(*this, member, c.controls[b.id], b); }, b.member);
    for (const MenuItemBinding& b : kMenuItemBindings) {
        TMenuItem* item = c.menuItems[b.id];
        if (!item)
            throw std::logic_error("The face built no such menu item");
        this->*b.member = item;
        item->OnClick = eventOf(*this, b.onClick);
    }
}

// The controls may outlive the form; their events no longer reach it.
void TForm1::releaseControls() {
    for (const ControlBinding& b : kControlBindings)
        std::visit([this](auto member) { release(this->*member); }, b.member);
    for (const MenuItemBinding& b : kMenuItemBindings)
        (this->*b.member)->OnClick = nullptr;
}
