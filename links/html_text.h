// The text rules of HTML that both the import (a browser's bookmark file)
// and the titles (a web page's head) read by: character references both
// ways, a tag's attributes, and the charset a page names for itself.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace limvar {

// The text with its character references decoded (UTF-8): the names pages
// and bookmark files use (amp, lt, gt, quot and their capitals, apos, nbsp,
// mdash, ndash, laquo, raquo, hellip, copy, reg, trade, bull, middot,
// ldquo, rdquo, lsquo, rsquo) and "&#NNN;", "&#xHH;" for any character but
// NUL and the surrogates, each ended by ";". Any other "&" stays as it is.
std::string decodeEntities(std::string_view text);
// The same, added at the end of out (whose room a reader reuses).
void appendDecodedEntities(std::string& out, std::string_view text);

// The text with "&", "<", ">" and '"' written as references.
std::string encodeEntities(std::string_view text);

// The value of the attribute of this name in a tag's text from after its
// name to its ">" (the name in any letter case, the value quoted or not),
// as written; nothing when the tag has none.
std::optional<std::string> tagAttribute(std::string_view tag, std::string_view name);

// Calls f with the attributes' text of each <meta ...> of the head, in
// order, while f returns true.
void forEachMetaTag(std::string_view head, const std::function<bool(std::string_view)>& f);

// The value of "charset=..." in a Content-Type ("text/html; charset=KOI8-R"),
// as written; empty without one.
std::string charsetParameter(std::string_view contentType);

// The charset label a page's <meta charset> or <meta http-equiv=
// "Content-Type" content="...; charset=..."> names, the first one; empty
// without one.
std::string metaCharsetLabel(std::string_view head);

} // namespace limvar
