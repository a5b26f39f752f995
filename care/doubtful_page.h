// A 200 that may not be the page the link was for: a lapsed domain parked
// for sale, or a site that answers every address, a missing one too, with
// one page (a "soft 404"). Such a link is SUSPECT: for a person to look at,
// never replaced by --apply-moved, never counted as dead.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace limvar {

// True for a host of a domain-sale or parking service (sedo, dan.com,
// afternic, hugedomains, ...), and the hosts under one.
bool isParkingHost(std::string_view host);

// True when from (a link's own host) is on the same parking domain as to:
// such a link was to the service itself, not redirected there.
bool onSameParkingDomain(std::string_view from, std::string_view to);

// The domain-sale phrase the text of a page holds (pageText's, UTF-8), in
// English or Russian, as the page writes it; empty when none.
std::string domainSalePhrase(std::string_view text);

// What an answer's page looks like, to tell whether two answers gave one
// page.
struct PageLook {
    int status = 0;
    std::size_t size = 0; // bytes read of the body (up to the check's bound)
    std::string title;    // as the page writes it
};

// The same page: the same status and title, the sizes within 5%.
bool samePage(const PageLook& a, const PageLook& b);

// A path no site has ("/limvar-missing-" and 24 random letters and digits),
// new for each call.
std::string missingPath();

} // namespace limvar
