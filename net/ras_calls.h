// The two calls of the dial-up library and the connection entry they share:
// the oldest RASCONN layout, 32 bytes with 32-bit fields. The program and
// the project's own Linux library both follow it.
#pragma once

#include <cstdint>

#if defined(_WIN32) && !defined(_WIN64)
#define LIMVAR_RAS_CALL __stdcall
#else
#define LIMVAR_RAS_CALL
#endif

namespace limvar::ras {

struct ConnectionEntry {
    std::uint32_t dwSize;
    std::uint32_t hrasconn;
    char szEntryName[21]; // at most 20 characters and the terminating zero
    char alignment[3];
};
static_assert(sizeof(ConnectionEntry) == 32);

constexpr std::uint32_t kEntrySize = sizeof(ConnectionEntry);
constexpr std::uint32_t kMaxEntryName = 20;

// Return codes of the calls, as the system's library has them.
constexpr std::uint32_t kSuccess = 0;
constexpr std::uint32_t kAccessDenied = 5;
constexpr std::uint32_t kInvalidHandle = 6;
constexpr std::uint32_t kInvalidParameter = 87;
constexpr std::uint32_t kBufferTooSmall = 603;
constexpr std::uint32_t kInvalidSize = 632;

constexpr const char* kEnumConnectionsName = "RasEnumConnectionsA";
constexpr const char* kHangUpName = "RasHangUpA";

// entries: room for *size bytes of entries. *size may be overwritten with
// the size needed; *count receives the number of active connections.
using EnumConnections = std::uint32_t(LIMVAR_RAS_CALL*)(ConnectionEntry* entries,
                                                        std::uint32_t* size, std::uint32_t* count);
using HangUp = std::uint32_t(LIMVAR_RAS_CALL*)(std::uint32_t handle);

} // namespace limvar::ras
