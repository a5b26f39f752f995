// Plain text or Markdown with addresses in it: each address found is a
// bookmark, a Markdown link's text its title, else the rest of its line.
#pragma once

#include "formats/bookmark.h"

#include <functional>
#include <string_view>

namespace limvar {

// The addresses are those that begin with a scheme and "://" (http, https,
// ftp, file, ...), "mailto:", or "www." or "ftp." in small letters (the web
// addresses the window opens without a scheme, links/web_address.h), up to
// a space, a quote or an angle bracket, without the full stop or comma that
// ends a sentence. The text is UTF-8 (a byte-order mark is skipped); a NUL
// byte or broken UTF-8 is a FormatError.
void readTextFile(std::string_view data, const std::function<void(const Bookmark&)>& found,
                  ReadCounts& counts);

} // namespace limvar
