/*
 * Finds the machine's IPv4 address. It tries the interface list first, skipping interfaces that
 * are down and the loopback. If that finds nothing, it resolves the host name. Either way, the
 * address is turned into dotted text.
 */
#include "net/local_address.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <limits.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace limvar {

namespace {

std::string dotted(const in_addr& address) {
    char text[INET_ADDRSTRLEN];
    // If inet_ntop fails, the text is empty.
    return inet_ntop(AF_INET, &address, text, sizeof text) ? text : std::string();
}

std::optional<std::string> interfaceAddress() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return std::nullopt;
    std::optional<std::string> found;
    // The loop stops at the first match, and the list is freed afterwards either way.
    for (ifaddrs* i = list; i && !found; i = i->ifa_next) {
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET)
            continue;
        if (!(i->ifa_flags & IFF_UP) || (i->ifa_flags & IFF_LOOPBACK))
            continue;
        found = dotted(reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr);
    }
    freeifaddrs(list);
    return found;
}

std::optional<std::string> resolvedAddress() {
    // The buffer starts zeroed and gethostname gets one byte less, so the name stays
    // zero-terminated.
    char host[HOST_NAME_MAX + 1] = {};
    if (gethostname(host, sizeof host - 1) != 0)
        return std::nullopt;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* result = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &result) != 0)
        return std::nullopt;
    std::optional<std::string> found;
    // Only the first result of the lookup is used.
    if (result && result->ai_addr)
        found = dotted(reinterpret_cast<const sockaddr_in*>(result->ai_addr)->sin_addr);
    freeaddrinfo(result);
    return found;
}

} // namespace

std::optional<std::string> localIPv4Address() {
    // The resolver is asked only when no interface address was found.
    if (std::optional<std::string> address = interfaceAddress())
        return address;
    return resolvedAddress();
}

} // namespace limvar
