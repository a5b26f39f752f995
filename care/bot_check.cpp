#include "care/bot_check.h"

#include "care/page_title.h"
#include "platform/system/ascii_case.h"

#include <algorithm>

namespace limvar {
namespace {

// A sign of a bot-protection service, as a Server header's value or a
// cookie's name starts. Cloudflare passes a site's own 503 on under its
// Server header and with its __cf_bm cookie: those two say a bot check on
// a 403 only.
struct Sign {
    const char* start;
    bool on503;
};

bool signed403or503(std::string_view value, const Sign* begin, const Sign* end, int status) {
    const std::string low = asciiLowerCase(value);
    return std::any_of(begin, end, [&](const Sign& s) {
        return (status == 403 || s.on503) && low.rfind(s.start, 0) == 0;
    });
}

constexpr Sign kServers[] = {{"cloudflare", false}, {"ddos-guard", true}, {"qrator", true},
                             {"variti", true},      {"sucuri", true},     {"stormwall", true},
                             {"akamaighost", true}};

constexpr Sign kCookies[] = {
    {"__cf_bm", false},  {"cf_clearance", true}, {"cf_chl", true},   {"__ddg", true},
    {"datadome", true},  {"_px", true},          {"ak_bmsc", true},  {"bm_sv", true},
    {"incap_ses", true}, {"visid_incap", true},  {"__qrator", true}, {"aws-waf-token", true}};

} // namespace

bool isBotCheck(const HttpResponse& r) {
    if (r.status == 999)
        return true;
    if (asciiLowerCase(r.mitigated) == "challenge")
        return true;
    if (!r.body.empty() && isChallengeTitle(pageTitleAsWritten(r.body, r.contentType).title))
        return true;
    if (r.status != 403 && r.status != 503)
        return false;
    return signed403or503(r.server, std::begin(kServers), std::end(kServers), r.status) ||
           std::any_of(r.cookieNames.begin(), r.cookieNames.end(), [&](const std::string& name) {
               return signed403or503(name, std::begin(kCookies), std::end(kCookies), r.status);
           });
}

} // namespace limvar
