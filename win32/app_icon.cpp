#include "win32/app_icon.h"

#include <vector>

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0), kWhite = RGB(255, 255, 255),
                   kLightGrey = RGB(192, 192, 192), kDarkGrey = RGB(128, 128, 128);

void fill(HDC dc, int left, int top, int width, int height, COLORREF colour) {
    const RECT r{left, top, left + width, top + height};
    SetBkColor(dc, colour);
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
}

} // namespace

HICON appIcon(int size) {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP colour = CreateCompatibleBitmap(screen, size, size);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, colour);
    const int last = size - 1;
    // The tile: black outline, white top and left edges, dark grey bottom
    // and right edges, light grey face.
    fill(dc, 0, 0, size, size, kBlack);
    fill(dc, 1, 1, size - 2, size - 2, kLightGrey);
    const int bevel = size >= 32 ? 2 : 1;
    for (int i = 1; i <= bevel; ++i) {
        fill(dc, i, i, last - 2 * i + 1, 1, kWhite);
        fill(dc, i, i, 1, last - 2 * i + 1, kWhite);
        fill(dc, i, last - i, last - 2 * i + 1, 1, kDarkGrey);
        fill(dc, last - i, i, 1, last - 2 * i + 1, kDarkGrey);
    }
    // The plus sign: light grey arms outlined in black.
    const int arm = size >= 32 ? 6 : 3;
    const int reach = size >= 32 ? 11 : 5;
    const int c = size / 2;
    fill(dc, c - reach, c - arm / 2, 2 * reach, arm, kBlack);
    fill(dc, c - arm / 2, c - reach, arm, 2 * reach, kBlack);
    fill(dc, c - reach + 1, c - arm / 2 + 1, 2 * reach - 2, arm - 2, kLightGrey);
    fill(dc, c - arm / 2 + 1, c - reach + 1, arm - 2, 2 * reach - 2, kLightGrey);
    SelectObject(dc, old);
    DeleteDC(dc);

    // Every pixel opaque: an all-zero AND mask.
    const std::vector<unsigned char> zeros(static_cast<std::size_t>((size + 15) / 16 * 2 * size));
    HBITMAP mask = CreateBitmap(size, size, 1, 1, zeros.data());
    ICONINFO info{TRUE, 0, 0, mask, colour};
    HICON icon = CreateIconIndirect(&info);
    DeleteObject(mask);
    DeleteObject(colour);
    return icon;
}
