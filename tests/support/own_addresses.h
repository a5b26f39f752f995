// The machine's own IPv4 addresses as the tests see them: those of the
// interfaces that are up and not the loopback, and the resolver's for the
// host name, to check the local address against.
#pragma once

#include <string>
#include <vector>

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>

#include <iphlpapi.h> // after winsock2.h, whose types it uses
#else
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <unistd.h>
#endif

#ifdef _WIN32
inline std::vector<std::string> interfaceAddresses() {
    std::vector<std::string> found;
    ULONG size = 16384;
    std::vector<char> buffer(size);
    auto* list = reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data());
    if (GetAdaptersAddresses(AF_INET, 0, nullptr, list, &size) != NO_ERROR)
        return found;
    for (IP_ADAPTER_ADDRESSES* a = list; a; a = a->Next) {
        if (a->OperStatus != IfOperStatusUp || a->IfType == IF_TYPE_SOFTWARE_LOOPBACK)
            continue;
        for (IP_ADAPTER_UNICAST_ADDRESS* u = a->FirstUnicastAddress; u; u = u->Next) {
            char text[INET_ADDRSTRLEN] = {};
            auto* in = reinterpret_cast<sockaddr_in*>(u->Address.lpSockaddr);
            if (inet_ntop(AF_INET, &in->sin_addr, text, sizeof text))
                found.push_back(text);
        }
    }
    return found;
}

inline std::vector<std::string> resolverAddresses() {
    std::vector<std::string> found;
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0)
        return found;
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* result = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &result) == 0) {
        for (addrinfo* a = result; a; a = a->ai_next) {
            char text[INET_ADDRSTRLEN] = {};
            if (inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(a->ai_addr)->sin_addr, text,
                          sizeof text))
                found.push_back(text);
        }
        freeaddrinfo(result);
    }
    WSACleanup();
    return found;
}

// Where the local address may come from: Windows asks the resolver for the
// host's own name, which answers with an interface's address or one of its
// own.
inline std::vector<std::string> ownAddresses() {
    std::vector<std::string> own = interfaceAddresses();
    for (const std::string& a : resolverAddresses())
        own.push_back(a);
    return own;
}
#else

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
#endif
