#include "net/local_address.h"

#include <winsock.h>

#include <cstring>

namespace limvar {

std::optional<std::string> localIPv4Address() {
    WSADATA data;
    if (WSAStartup(0x0101, &data) != 0)
        return std::nullopt; // nothing was started, so nothing to clean up
    std::optional<std::string> found;
    // No name: the local host's own entry.
    const hostent* host = gethostbyname(nullptr);
    if (host && host->h_addrtype == AF_INET && host->h_addr_list && host->h_addr_list[0]) {
        in_addr address;
        memcpy(&address, host->h_addr_list[0], sizeof address);
        if (const char* text = inet_ntoa(address))
            found = text;
    }
    WSACleanup();
    return found;
}

} // namespace limvar
