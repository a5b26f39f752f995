/*
 * Loads the running executable's IDI_LIMVAR icon at a square size.
 */
#include "win32/app_icon.h"

HICON appIcon(int size) {
    return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_LIMVAR),
                                         IMAGE_ICON, size, size, 0));
}
