// Hanging up the one active dial-up connection through the dial-up library,
// loaded for the call and freed before it returns. Nothing is shown.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace limvar {

// After a hang-up the line gets this long to settle, on the GUI thread.
constexpr int kHangUpWaitMilliseconds = 3000;

struct DialUpSetup {
    std::vector<std::string> libraries; // tried in order; the first that loads is used
    std::function<void(int milliseconds)> wait;
};

// The system's library (see platform/system/dial_up_library.h) and a real sleep.
DialUpSetup systemDialUp();

// Hangs up when the library reports exactly one connection, then waits;
// false when it stopped early.
bool hangUpWith(const DialUpSetup& setup);

// Tests put their own library and wait in place of the system's; nullopt
// restores them.
void setDialUpSetup(std::optional<DialUpSetup> setup);

// The command of "Отключка": hangUpWith the system's setup (or the one a
// test set).
bool hangUpDialUp();

} // namespace limvar
