// A dial-up library for the tests. Every call, and its loading and
// unloading, is appended as a line to the file $FAKE_RAS_LOG; the answers
// follow $FAKE_RAS_SCRIPT, words such as "connections=1 enum=0 hangup=0"
// (each 0 when missing). Built also without one of the two functions.
// Plain C library calls only, so that unloading really unloads it. The
// Windows build takes the entry as the system's header has it, not as the
// program does, and hands out handles that need all 64 bits.
#include "net/ras_calls.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef _WIN32
#include <windows.h>

#include <ras.h> // after windows.h, whose types it uses

using ConnectionEntry = RASCONNA;
using ConnectionHandle = HRASCONN;
using Word = DWORD;
[[maybe_unused]] static ConnectionHandle handleFor(unsigned i) {
    return reinterpret_cast<HRASCONN>((std::uintptr_t{0x1234} << 32 | 0x1000) + i);
}
[[maybe_unused]] static unsigned long long handleValue(ConnectionHandle h) {
    return reinterpret_cast<std::uintptr_t>(h);
}
#define FAKE_EXPORT extern "C" __declspec(dllexport)
#define FAKE_CALL WINAPI
#else
using limvar::ras::ConnectionEntry;
using ConnectionHandle = std::uint32_t;
using Word = std::uint32_t;
[[maybe_unused]] static ConnectionHandle handleFor(unsigned i) {
    return 0x1000 + i;
}
[[maybe_unused]] static unsigned long long handleValue(ConnectionHandle h) {
    return h;
}
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))
#define FAKE_CALL
#endif

namespace {

unsigned scripted(const char* key) {
    const char* script = std::getenv("FAKE_RAS_SCRIPT");
    const char* at = script ? std::strstr(script, key) : nullptr;
    return at ? static_cast<unsigned>(std::strtoul(at + std::strlen(key), nullptr, 10)) : 0;
}

__attribute__((format(printf, 1, 2))) void record(const char* format, ...) {
    const char* log = std::getenv("FAKE_RAS_LOG");
    if (!log)
        return;
    std::FILE* f = std::fopen(log, "ab");
    if (!f)
        return;
    va_list args;
    va_start(args, format);
    std::vfprintf(f, format, args);
    va_end(args);
    std::fclose(f);
}

__attribute__((constructor)) void loaded() {
    record("load\n");
}

__attribute__((destructor)) void freed() {
    record("free\n");
}

} // namespace

#ifndef FAKE_RAS_WITHOUT_ENUM
FAKE_EXPORT Word FAKE_CALL RasEnumConnectionsA(ConnectionEntry* entries, Word* size, Word* count) {
    // What the caller handed over: the entry's size field, the size
    // variable, and whether the rest of the entry was zero.
    const auto* bytes = reinterpret_cast<const unsigned char*>(entries);
    bool zeroed = true;
    for (std::size_t i = sizeof entries->dwSize; i < sizeof *entries; ++i)
        zeroed = zeroed && bytes[i] == 0;
    record("enum dwSize=%u size=%u zeroed=%s\n", static_cast<unsigned>(entries->dwSize),
           static_cast<unsigned>(*size), zeroed ? "yes" : "no");
    const unsigned connections = scripted("connections=");
    *count = connections;
    if (connections * sizeof(ConnectionEntry) > *size) {
        *size = static_cast<Word>(connections * sizeof(ConnectionEntry));
        return limvar::ras::kBufferTooSmall;
    }
    for (unsigned i = 0; i < connections; ++i) {
        entries[i].hrasconn = handleFor(i);
        std::snprintf(entries[i].szEntryName, sizeof entries[i].szEntryName, "fake%u", i);
    }
    return scripted("enum=");
}
#endif

#ifndef FAKE_RAS_WITHOUT_HANGUP
FAKE_EXPORT Word FAKE_CALL RasHangUpA(ConnectionHandle handle) {
    record("hangup %llu\n", handleValue(handle));
    return scripted("hangup=");
}
#endif
