// When a wait for another program's conflicting lock or open gives up
// (error 32). Inside the platform files only.
#pragma once

#include "platform/files/file_access.h"

#include <chrono>

namespace limvar {

using LockClock = std::chrono::steady_clock;

inline LockClock::time_point lockDeadline() {
    return LockClock::now() + std::chrono::milliseconds(kLockWaitMilliseconds);
}

} // namespace limvar
