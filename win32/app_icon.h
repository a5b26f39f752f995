// The program's icon: the resource IDI_LIMVAR of the executable, made at
// build time from the project's one SVG at 16, 32, 48 and 256 pixels.
#pragma once

#define IDI_LIMVAR 1

#ifndef RC_INVOKED
#include <windows.h>

// The image of the icon nearest the size (pixels, square), from the
// program's own resources; the caller destroys it (DestroyIcon).
HICON appIcon(int size);
#endif
