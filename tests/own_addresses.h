// The machine's own IPv4 addresses as the tests see them: those of the
// interfaces that are up and not the loopback, and the resolver's for the
// host name, to check the local address against.
#pragma once

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <string>
#include <unistd.h>
#include <vector>

inline std::vector<std::string> interfaceAddresses() {
    std::vector<std::string> found;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return found;
    for (ifaddrs* i = list; i; i = i->ifa_next) {
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET)
            continue;
        if (!(i->ifa_flags & IFF_UP) || (i->ifa_flags & IFF_LOOPBACK))
            continue;
        char text[INET_ADDRSTRLEN];
        inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(i->ifa_addr)->sin_addr, text,
                  sizeof text);
        found.push_back(text);
    }
    freeifaddrs(list);
    return found;
}

inline std::vector<std::string> resolverAddresses() {
    std::vector<std::string> found;
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* result = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &result) != 0)
        return found;
    for (addrinfo* a = result; a; a = a->ai_next) {
        char text[INET_ADDRSTRLEN];
        inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(a->ai_addr)->sin_addr, text,
                  sizeof text);
        found.push_back(text);
    }
    freeaddrinfo(result);
    return found;
}

// Where the local address must come from: an interface when one is up, the
// resolver otherwise.
inline std::vector<std::string> ownAddresses() {
    std::vector<std::string> own = interfaceAddresses();
    return own.empty() ? resolverAddresses() : own;
}
