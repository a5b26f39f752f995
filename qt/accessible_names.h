// What a screen reader says of the controls whose caption alone says too
// little: the list, the address box, ">>" and the three labels.
#pragma once

class QtForm1;

// The key that does what a click on "Мой IP" does.
inline constexpr const char* kLocalAddressKey = "Ctrl+I";

void setAccessibleNames(QtForm1& form);
