// The dial-up library of the Linux build: the two calls of the system's
// rasapi32.dll, over the machine's PPP links. A connection's handle is the
// process id of its pppd; hanging up sends that pppd SIGTERM, as poff does.
#include "net/ras_calls.h"
#include "net/rasapi32/ppp_links.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

using limvar::ras::ConnectionEntry;

#define RAS_EXPORT extern "C" __attribute__((visibility("default")))

RAS_EXPORT std::uint32_t RasEnumConnectionsA(ConnectionEntry* entries, std::uint32_t* size,
                                             std::uint32_t* count) {
    using namespace limvar::ras;
    if (!size || !count || (!entries && *size != 0))
        return kInvalidParameter;
    if (entries && entries->dwSize != kEntrySize)
        return kInvalidSize;
    const auto links = limvar::ppp::findLinks(limvar::ppp::runDirectory());
    const auto needed = static_cast<std::uint32_t>(links.size() * kEntrySize);
    *count = static_cast<std::uint32_t>(links.size());
    if (needed > *size) {
        *size = needed;
        return kBufferTooSmall;
    }
    *size = needed;
    for (std::size_t i = 0; i < links.size(); ++i) {
        ConnectionEntry& e = entries[i];
        std::memset(&e, 0, sizeof e);
        e.dwSize = kEntrySize;
        e.hrasconn = static_cast<std::uint32_t>(links[i].pid);
        std::size_t n = std::min<std::size_t>(links[i].interface.size(), kMaxEntryName);
        std::memcpy(e.szEntryName, links[i].interface.data(), n);
    }
    return kSuccess;
}

RAS_EXPORT std::uint32_t RasHangUpA(std::uint32_t handle) {
    using namespace limvar::ras;
    // Only a link found now is ended: a handle is never taken for any
    // process id.
    const auto links = limvar::ppp::findLinks(limvar::ppp::runDirectory());
    auto link = std::find_if(links.begin(), links.end(), [&](const limvar::ppp::Link& l) {
        return static_cast<std::uint32_t>(l.pid) == handle;
    });
    if (handle == 0 || link == links.end())
        return kInvalidHandle;
    if (kill(link->pid, SIGTERM) != 0)
        return errno == EPERM ? kAccessDenied : kInvalidHandle;
    return kSuccess;
}
