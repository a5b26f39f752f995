// Internet Explorer's and Edge Legacy's Favorites: a folder of `.url` files
// (`[InternetShortcut]`, `URL=...`), the file's name the title.
#pragma once

#include "formats/bookmark.h"

#include <functional>
#include <string>
#include <string_view>

namespace limvar {

// A .url file is a few hundred bytes; a larger one is no shortcut.
inline constexpr std::size_t kMaxUrlFileBytes = 64 * 1024;

// The address in one `.url` file's content: the URL= of its
// [InternetShortcut] section (UTF-8 or UTF-16 with its byte-order mark,
// UTF-8, else Windows-1251); empty when there is none.
std::string urlFileAddress(std::string_view content);

// Walks folder (UTF-8) and its folders, each in the order of its names,
// and hands each `.url` file's bookmark to found, its folder the path below
// folder. Links to folders are not followed, anything but a regular file is
// passed over, a `.url` file larger than kMaxUrlFileBytes is passed over and
// counted, and the walk stops at the depth limit (FormatError).
void readUrlFolder(const std::string& folder, const std::function<void(const Bookmark&)>& found,
                   ReadCounts& counts);

} // namespace limvar
