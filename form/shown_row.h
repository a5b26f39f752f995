// How a list row is drawn, on every face: the first kShownRowBytes bytes of
// the line as text, each control character (a bare LF, a tab, NUL, the byte
// 0x98: links/shown_mark.h) as the replacement mark U+FFFD, so that a line is always one row and a
// line of any length repaints at once. The bytes themselves stay whole.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// A row is clipped at the list's width long before.
inline constexpr std::size_t kShownRowBytes = 1024;

std::u16string shownRow(std::string_view bytes);
