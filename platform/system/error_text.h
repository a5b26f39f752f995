// The text the program shows for an error that ended a command: the window
// in its error box, the command line after "limvar: ".
#pragma once

#include <string>
#include <string_view>

// A full stop is added when the text is not empty and its last character's
// code is greater than that of ".".
std::u16string errorBoxText(std::u16string_view message);
