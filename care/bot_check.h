// An answer that a site's bot protection gave instead of the page: a
// challenge for a browser to solve (Cloudflare's, DDoS-Guard's, ...), or
// LinkedIn's 999. It says nothing about the link, which a person opening
// it in a browser gets past: such a link is BLOCKED, never GONE.
#pragma once

#include "platform/web/http_client.h"

#include <string_view>

namespace limvar {

// True when the answer is a bot check: cf-mitigated: challenge, or a
// challenge page's title, whatever the status; a 403 or 503 whose Server
// header or cookies name a bot-protection service (Cloudflare's Server and
// __cf_bm on a 403 only: it passes a site's own 503 on with them); any 999.
bool isBotCheck(const HttpResponse& response);

// The report's detail of such an answer.
inline constexpr std::string_view kBotCheckDetail = "a bot check: open it in a browser";

} // namespace limvar
