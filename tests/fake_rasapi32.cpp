// A dial-up library for the tests. Every call, and its loading and
// unloading, is appended as a line to the file $FAKE_RAS_LOG; the answers
// follow $FAKE_RAS_SCRIPT, words such as "connections=1 enum=0 hangup=0"
// (each 0 when missing). Built also without one of the two functions.
// Plain C library calls only, so that unloading really unloads it.
#include "net/ras_calls.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using limvar::ras::ConnectionEntry;

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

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
    std::FILE* f = std::fopen(log, "a");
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
FAKE_EXPORT std::uint32_t RasEnumConnectionsA(ConnectionEntry* entries, std::uint32_t* size,
                                              std::uint32_t* count) {
    // What the caller handed over: the entry's size field, the size
    // variable, and whether the rest of the entry was zero.
    const auto* bytes = reinterpret_cast<const unsigned char*>(entries);
    bool zeroed = true;
    for (std::size_t i = sizeof entries->dwSize; i < sizeof *entries; ++i)
        zeroed = zeroed && bytes[i] == 0;
    record("enum dwSize=%u size=%u zeroed=%s\n", entries->dwSize, *size, zeroed ? "yes" : "no");
    const unsigned connections = scripted("connections=");
    *count = connections;
    if (connections * sizeof(ConnectionEntry) > *size) {
        *size = static_cast<std::uint32_t>(connections * sizeof(ConnectionEntry));
        return limvar::ras::kBufferTooSmall;
    }
    for (unsigned i = 0; i < connections; ++i) {
        entries[i].hrasconn = 0x1000 + i;
        std::snprintf(entries[i].szEntryName, sizeof entries[i].szEntryName, "fake%u", i);
    }
    return scripted("enum=");
}
#endif

#ifndef FAKE_RAS_WITHOUT_HANGUP
FAKE_EXPORT std::uint32_t RasHangUpA(std::uint32_t handle) {
    record("hangup %u\n", handle);
    return scripted("hangup=");
}
#endif
