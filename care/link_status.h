// What asking a link's server found, as the report names it.
#pragma once

#include <string_view>

namespace limvar {

enum class LinkStatus {
    Ok,         // 2xx
    Moved,      // 301/308 all the way to an answer: the final address replaces it
    Redirected, // a temporary redirect (302/303/307) on the way: followed, not a move
    Doubtful,   // a 200 that may not be the page: a parked domain, a soft 404
    Gone,       // 404, 410
    Blocked,    // 401, 403, 429: alive but not answering us
    Server,     // 5xx, also when asked again
    Dns,        // the name does not resolve
    Refused,
    Tls,
    Timeout,
    Reset,
    Loop,    // more than 10 redirects, or one back to an address already asked
    Invalid, // no usable answer: headers past their bound, a redirect to nowhere, ...
    Other,   // another HTTP status (400, 451, ...)
    Skipped, // not a web address
};

std::string_view statusName(LinkStatus status);

} // namespace limvar
