// The error box's text for an error that escaped a handler.
#pragma once

#include <string>
#include <string_view>

// A full stop is added when the text is not empty and its last character's
// code is greater than that of ".".
std::u16string errorBoxText(std::u16string_view message);
