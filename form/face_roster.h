// A face's controls, kept by their identifiers in the layout: each control
// of layout::kControls as the face's class for its kind (List, Edit, Label,
// Button), each item of layout::kMenuItems as its MenuItem. The face builds
// them walking the two tables and keeps each here; the form gets them as
// their interfaces (forForm), the face and its tests as the face's classes.
#pragma once

#include "form/form1.h"
#include "form/layout.h"

#include <memory>
#include <stdexcept>
#include <tuple>
#include <type_traits>
#include <vector>

template <class List, class Edit, class Label, class Button, class MenuItem> class FaceRoster {
    using Classes = std::tuple<List, Edit, Label, Button>; // in the order of layout::Kind

public:
    // The face's class for a kind of control.
    template <layout::Kind kind>
    using ClassOf = std::tuple_element_t<static_cast<std::size_t>(kind), Classes>;

    // The control or menu item of that identifier, as the face's class:
    // get<ControlId::ListBox1>() is the face's List.
    template <auto id> auto& get() const {
        if constexpr (std::is_same_v<decltype(id), layout::MenuItemId>)
            return item(id);
        else
            return static_cast<ClassOf<layout::control(id).kind>&>(*controls_[id]);
    }

    // The control of that identifier when it is a T (a label asked for as a
    // button is not); nullptr otherwise.
    template <class T> T* controlAs(layout::ControlId id) const {
        return layout::control(id).kind == kindOf<T>() ? static_cast<T*>(controls_[id]) : nullptr;
    }

    MenuItem& item(layout::MenuItemId id) const { return static_cast<MenuItem&>(*items_[id]); }

    TForm1Controls forForm(TWindow& window) const { return {window, controls_, items_}; }

protected:
    // Keeps the control built for that identifier; the face keeps it alive.
    template <class T> T* keep(layout::ControlId id, T* control) {
        if (kindOf<T>() != layout::control(id).kind)
            throw std::logic_error("A control of another kind than the layout's");
        controls_[id] = control;
        return control;
    }
    MenuItem* keep(layout::MenuItemId id, MenuItem* item) {
        items_[id] = item;
        return item;
    }
    // The same for one that the roster keeps alive.
    template <class T> T* own(layout::ControlId id, std::unique_ptr<T> control) {
        T* kept = keep(id, control.get());
        ownedControls_.push_back(std::move(control));
        return kept;
    }
    MenuItem* own(layout::MenuItemId id, std::unique_ptr<MenuItem> item) {
        MenuItem* kept = keep(id, item.get());
        ownedItems_.push_back(std::move(item));
        return kept;
    }

private:
    template <class T> static constexpr layout::Kind kindOf() {
        if constexpr (std::is_same_v<T, List>)
            return layout::Kind::List;
        else if constexpr (std::is_same_v<T, Edit>)
            return layout::Kind::Edit;
        else if constexpr (std::is_same_v<T, Label>)
            return layout::Kind::Label;
        else {
            static_assert(std::is_same_v<T, Button>, "a class of the face's controls");
            return layout::Kind::Button;
        }
    }

    layout::ById<layout::ControlId, TControl*> controls_;
    layout::ById<layout::MenuItemId, TMenuItem*> items_;
    std::vector<std::unique_ptr<TControl>> ownedControls_;
    std::vector<std::unique_ptr<TMenuItem>> ownedItems_;
};
