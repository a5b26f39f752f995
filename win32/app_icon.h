// The program's icon, drawn in code: a raised light grey tile bearing a
// light grey plus sign outlined in black, at 32 × 32 or 16 × 16.
#pragma once

#include <windows.h>

HICON appIcon(int size);
