// The bookmark file of a Chromium browser's profile (Chrome, Edge, Yandex
// Browser, Opera, Vivaldi, Chromium): the JSON file `Bookmarks`, its roots
// ("bookmark_bar", "other", "synced", ...) each a tree of folders and urls.
#pragma once

#include "formats/bookmark.h"

#include <functional>
#include <string_view>

namespace limvar {

// True when data looks like such a file (a JSON object with "roots").
bool looksLikeChromiumFile(std::string_view data);

// Hands each url of the roots to found, root by root in the file's order,
// each tree depth first. Throws FormatError for JSON that does not parse,
// folders nested deeper than the limit, or a file without "roots".
void readChromiumFile(std::string_view data, const std::function<void(const Bookmark&)>& found,
                      ReadCounts& counts);

} // namespace limvar
