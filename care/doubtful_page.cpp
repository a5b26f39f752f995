/*
 * Judges whether a 200 answer may not be the linked page: hosts are matched against a fixed list
 * of parking services, pages are searched for sale phrases in English or Russian after case
 * folding, two answers are compared by status, title and size, and a random path is made to ask a
 * site for. The functions share no state except missingPath's random engine, seeded once.
 */
#include "care/doubtful_page.h"

#include <algorithm>
#include <random>

namespace limvar {
namespace {

constexpr const char* kParkingDomains[] = {
    "sedo.com",          "sedoparking.com", "dan.com",       "afternic.com",  "hugedomains.com",
    "buydomains.com",    "parkingcrew.net", "bodis.com",     "above.com",     "undeveloped.com",
    "domainmarket.com",  "atom.com",        "squadhelp.com", "parklogic.com", "domainnameshop.com",
    "perfectdomain.com",
};

// The parking domain host is on, or nothing.
std::string_view parkingDomainOf(std::string_view host) {
    // A host matches when it equals a domain or ends with "." and the domain, so "x.sedo.com"
    // matches while "notsedo.com" does not.
    for (std::string_view domain : kParkingDomains)
        if (host == domain || (host.size() > domain.size() && host.ends_with(domain) &&
                               host[host.size() - domain.size() - 1] == '.'))
            return domain;
    return {};
}

// ASCII and Cyrillic letters in lower case (UTF-8), "ё" as "е": the
// phrases are looked for in this form.
std::string folded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // At the text's end next is 0, so a lone lead byte there is copied unchanged.
        const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0u;
        if (c >= 'A' && c <= 'Z') {
            out += static_cast<char>(c + ('a' - 'A'));
        } else if (c == 0xD0 && next >= 0x90 && next <= 0x9F) { // А-П
            // Each Cyrillic capital keeps two bytes: А-П (D0 90-9F) become D0 B0-BF, Р-Я (D0
            // A0-AF) become D1 80-8F, so the output is as long as the input.
            out += '\xD0', out += static_cast<char>(next + 0x20), ++i;
        } else if (c == 0xD0 && next >= 0xA0 && next <= 0xAF) { // Р-Я
            out += '\xD1', out += static_cast<char>(next - 0x20), ++i;
        } else if ((c == 0xD0 && next == 0x81) || (c == 0xD1 && next == 0x91)) { // Ё, ё
            // Both Ё (D0 81) and ё (D1 91) become е (D0 B5), still two bytes.
            out += "\xD0\xB5", ++i;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

} // namespace

bool isParkingHost(std::string_view host) {
    return !parkingDomainOf(host).empty();
}

bool onSameParkingDomain(std::string_view from, std::string_view to) {
    const std::string_view domain = parkingDomainOf(to);
    // An empty domain for to gives false, even when from is on no parking domain either.
    return !domain.empty() && parkingDomainOf(from) == domain;
}

std::string domainSalePhrase(std::string_view text) {
    // In folded form.
    static const char* const phrases[] = {
        "domain is for sale",
        "domain may be for sale",
        "domain name is for sale",
        "buy this domain",
        "make an offer on this domain",
        "this domain is parked",
        "this domain has expired",
        "домен продается",
        "домен выставлен на продажу",
        "купить этот домен",
        "этот домен можно купить",
        "домен припаркован",
        "срок регистрации домена истек",
    };
    const std::string low = folded(text);
    // The first phrase in list order that is found wins, not the one earliest in the page.
    for (const char* phrase : phrases) {
        const std::size_t at = low.find(phrase);
        if (at != std::string::npos) // folding keeps every byte's place
            return std::string(text.substr(at, std::string_view(phrase).size()));
    }
    return {};
}

bool samePage(const PageLook& a, const PageLook& b) {
    const std::size_t larger = std::max(a.size, b.size);
    const std::size_t difference = larger - std::min(a.size, b.size);
    // Sizes 1000 and 1050 differ by 50, and 50*20 = 1000 <= 1050 gives true; 1000 and 1060 give
    // 1200 > 1060, false.
    return a.status == b.status && a.title == b.title && difference * 20 <= larger;
}

std::string missingPath() {
    static std::mt19937_64 random{std::random_device{}()};
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    // sizeof counts the closing zero byte, so 0 to 35 covers the 36 characters.
    std::uniform_int_distribution<std::size_t> pick(0, sizeof letters - 2);
    std::string path = "/limvar-missing-";
    for (int i = 0; i < 24; ++i)
        path += letters[pick(random)];
    return path;
}

} // namespace limvar
