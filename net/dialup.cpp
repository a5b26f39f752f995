/*
 * Hangs up the single active dial-up connection. hangUpDialUp takes the setup a test stored, or
 * else systemDialUp's. hangUpWith loads the first library in that setup that loads, looks up both
 * calls, lists the connections into one entry, hangs it up, and then waits.
 */
#include "net/dialup.h"

#include "net/ras_calls.h"
#include "platform/system/dial_up_library.h"
#include "platform/system/dynamic_library.h"

#include <chrono>
#include <memory>
#include <thread>

namespace limvar {

namespace {

std::optional<DialUpSetup>& testSetup() {
    // Empty unless a test called setDialUpSetup; it persists across calls.
    static std::optional<DialUpSetup> setup;
    return setup;
}

template <class Function> Function function(const DynamicLibrary& library, const char* name) {
    return reinterpret_cast<Function>(library.symbol(name));
}

} // namespace

DialUpSetup systemDialUp() {
    return {dialUpLibraryCandidates(),
            [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }};
}

void setDialUpSetup(std::optional<DialUpSetup> setup) {
    testSetup() = std::move(setup);
}

bool hangUpWith(const DialUpSetup& setup) {
    std::unique_ptr<DynamicLibrary> library;
    for (const std::string& name : setup.libraries) {
        // Each new library replaces the last one, so one that failed to load is released.
        library = std::make_unique<DynamicLibrary>(name);
        if (library->loaded())
            break;
    }
    if (!library || !library->loaded())
        return false;
    auto enumConnections = function<ras::EnumConnections>(*library, ras::kEnumConnectionsName);
    if (!enumConnections)
        return false;
    auto hangUp = function<ras::HangUp>(*library, ras::kHangUpName);
    if (!hangUp)
        return false;

    ras::ConnectionEntry entry{};
    // The entry's dwSize tells the library which layout it is given.
    entry.dwSize = ras::kEntrySize;
    // There is room for exactly one entry.
    ras::Word size = ras::kEntrySize;
    ras::Word count = 0;
    // Two or more connections end nothing: which one to end is not ours to
    // guess.
    if (enumConnections(&entry, &size, &count) != ras::kSuccess || count != 1)
        return false;
    if (hangUp(entry.hrasconn) != ras::kSuccess)
        return false;
    // The library stays loaded through the wait.
    if (setup.wait)
        setup.wait(kHangUpWaitMilliseconds);
    return true;
}

bool hangUpDialUp() {
    const auto& setup = testSetup();
    // A fresh system setup is built on each call.
    return hangUpWith(setup ? *setup : systemDialUp());
}

} // namespace limvar
