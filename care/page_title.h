// The title of a web page from the start of its HTML: <title>, or
// og:title where there is none, decoded by the charset that the answer's
// header, a byte-order mark or the page's <meta> names (in that order, as
// browsers read them), its entities resolved and its white space folded.
// A challenge page's title ("Just a moment...") is no title of the page.
#pragma once

#include <string>
#include <string_view>

namespace limvar {

struct PageTitle {
    std::string title;  // UTF-8; empty when there is none
    std::string reason; // when empty: why
};

// head: the page's first bytes (as far as they were read); contentType: the
// answer's Content-Type header.
PageTitle pageTitle(std::string_view head, std::string_view contentType);

// The title as the page writes it: a challenge page's too, not shortened.
PageTitle pageTitleAsWritten(std::string_view head, std::string_view contentType);

// The text of the page's first bytes, decoded as pageTitle decodes them,
// without its tags, entities resolved and white space folded (UTF-8);
// empty for a UTF-16 page.
std::string pageText(std::string_view head, std::string_view contentType);

// True for the titles of the pages that stand before a site while it
// checks its visitor (Cloudflare's, DDoS-Guard's, ...).
bool isChallengeTitle(std::string_view title);

// The longest title proposed, in characters; a longer one is cut at a word
// and ends in "...".
inline constexpr std::size_t kMaxTitleCharacters = 250;

} // namespace limvar
