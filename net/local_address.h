// The computer's own IPv4 address in dotted form, asked afresh on every call.
#pragma once

#include <optional>
#include <string>

namespace limvar {

// On Linux the first IPv4 address of an interface that is up and not the
// loopback, else the resolver's first IPv4 address for the host name; on
// Windows the first address of the local host as Winsock 1.1 resolves it.
// Nothing when there is none.
std::optional<std::string> localIPv4Address();

} // namespace limvar
