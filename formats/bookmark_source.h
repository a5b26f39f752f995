// An import's source, whatever its kind: a Netscape bookmark file, a
// Chromium profile's `Bookmarks`, a folder of `.url` files, one `.url`
// file, or plain text and Markdown, told apart by what it holds; and the
// Chromium browsers' profile folders.
#pragma once

#include "formats/bookmark.h"

#include <functional>
#include <string>
#include <vector>

namespace limvar {

// Reads the source at path (UTF-8) and hands its bookmarks to found in
// order. Throws FormatError (its text names path) for what cannot be read.
void readBookmarkSource(const std::string& path, const std::function<void(const Bookmark&)>& found,
                        ReadCounts& counts);

// The browsers `--from` knows.
std::vector<std::string> knownBrowsers();

// The `Bookmarks` files of the browser's profiles on this machine (Linux:
// below $XDG_CONFIG_HOME or ~/.config; Windows: below %LOCALAPPDATA%, for
// Opera %APPDATA%), "Default" first, then the others by name. Throws
// FormatError for a browser it does not know or one without any.
std::vector<std::string> browserBookmarkFiles(const std::string& browser);

} // namespace limvar
