// HTML's character references, both ways, for the bookmark file.
#pragma once

#include <string>
#include <string_view>

namespace limvar {

// The text with "&amp;", "&lt;", "&gt;", "&quot;", "&apos;", "&nbsp;",
// "&#NNN;" and "&#xHH;" decoded (UTF-8); any other "&" stays as it is.
std::string decodeEntities(std::string_view text);
// The same, added at the end of out (whose room a reader reuses).
void appendDecodedEntities(std::string& out, std::string_view text);

// The text with "&", "<", ">" and '"' written as references.
std::string encodeEntities(std::string_view text);

} // namespace limvar
