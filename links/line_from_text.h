// Text from elsewhere (a browser's bookmarks, a web page's title, a text
// file), UTF-8, made into a line of the list: Windows-1251, "*" for each
// space of the address. A character the code page cannot hold is never
// stored as "?": in the address it is percent-encoded as UTF-8 (in a host
// name the label becomes punycode, "xn--..."), in the description it becomes
// its closest form ("é" -> "e", "“" -> '"', "…" -> "...") or is dropped;
// each is counted, so that the caller can report it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace limvar {

struct TextLine {
    std::string line;         // Windows-1251, no CR, LF or Ctrl-Z
    std::size_t encoded = 0;  // characters of the address percent-encoded or punycoded
    std::size_t replaced = 0; // characters of the description given a closest form
    std::size_t dropped = 0;  // characters of the description dropped
};

// The line "address description" (the address alone when description is
// empty). Broken UTF-8 counts as a character the code page cannot hold: in
// the address each byte of it is percent-encoded, in the description it is
// dropped. In the address a space becomes "*", and a "*" of its own, a
// control character or "%"-less junk such as a NUL becomes its "%XX"; in the
// description a control character below U+0020 (a line break, a tab)
// becomes a space; nothing else is changed, trimmed or joined, so that a
// description comes back byte for byte from what the list exported.
TextLine lineFromText(std::string_view address, std::string_view description);

// The same line added at the end of out, and its characters counted on in
// counts (whose own line is not touched): for many lines, each without an
// allocation of its own.
void appendLineFromText(std::string& out, std::string_view address, std::string_view description,
                        TextLine& counts);

} // namespace limvar
