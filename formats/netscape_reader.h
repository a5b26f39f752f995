// The bookmark file every browser exports (`<!DOCTYPE
// NETSCAPE-Bookmark-file-1>`): `<DT><A HREF=...>title</A>` in `<DL>` lists,
// folders in `<H3>`, descriptions in unclosed `<DD>`, as Firefox, Chromium,
// Edge, Safari, Internet Explorer and Google write it.
#pragma once

#include "formats/bookmark.h"

#include <functional>
#include <string_view>

namespace limvar {

// True when data looks like such a file (its DOCTYPE, or a `<DL>` near the
// start).
bool looksLikeNetscapeFile(std::string_view data);

// Hands each bookmark of data to found, in file order. A byte-order mark is
// skipped; the text is UTF-8 unless its META line names another charset
// (links/text_charset.h: windows-1251, KOI8-R, IBM 866, ... as a page's). Tags
// and attributes are matched in any case, unclosed `<DT>`, `<DD>` and `<p>`
// are fine, a title left open (an `<A>` or `<H3>` without its closing tag)
// ends at the next `<DT>`, `<DD>`, `<A>`, `<H3>`, `<DL>` or `</DL>`, attributes other than HREF
// (ADD_DATE in seconds, milliseconds or microseconds, ICON, TAGS, FOLDED, ...) are passed over,
// entities are decoded, and a "<" that opens no known tag is text. A bookmark of this program's
// own export that is as it was written comes with its list line (see exportedLine in
// formats/netscape_writer.h), even one without an address. Throws FormatError for a NUL byte,
// broken UTF-8, a charset not known, a tag left open at the end, or more than the limits of
// formats/bookmark.h.
void readNetscapeFile(std::string_view data, const std::function<void(const Bookmark&)>& found,
                      ReadCounts& counts);

} // namespace limvar
