// The tests and benchmarks name the window's controls and menu items by
// their design names: form().get<Button8>(), form().get<N3>().
#pragma once

#include "form/layout.h"

using enum layout::ControlId;
using enum layout::MenuItemId;
