// The two calls of the dial-up library and the connection entry they share.
// On Windows it is the system's own RASCONNA, whose handle is as wide as a
// pointer, with the size the system accepts. Elsewhere it is the oldest
// RASCONN layout, 32 bytes with 32-bit fields, which the project's own Linux
// library follows.
#pragma once

#include <cstdint>

#ifdef _WIN32
#include <windows.h>

#include <ras.h> // after windows.h, whose types it uses
#endif

#if defined(_WIN32) && !defined(_WIN64)
#define LIMVAR_RAS_CALL __stdcall
#else
#define LIMVAR_RAS_CALL
#endif

namespace limvar::ras {

#ifdef _WIN32
using ConnectionEntry = RASCONNA;
using ConnectionHandle = HRASCONN;
using Word = DWORD;
#else
struct ConnectionEntry {
    std::uint32_t dwSize;
    std::uint32_t hrasconn;
    char szEntryName[21]; // at most 20 characters and the terminating zero
    char alignment[3];
};
static_assert(sizeof(ConnectionEntry) == 32);
using ConnectionHandle = std::uint32_t;
using Word = std::uint32_t;
#endif

constexpr Word kEntrySize = sizeof(ConnectionEntry);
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
using EnumConnections = Word(LIMVAR_RAS_CALL*)(ConnectionEntry* entries, Word* size, Word* count);
using HangUp = Word(LIMVAR_RAS_CALL*)(ConnectionHandle handle);

} // namespace limvar::ras
