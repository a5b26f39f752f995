#include "platform/system/clock.h"

namespace limvar {

LocalTime systemLocalTime(); // the side for this platform

namespace {
std::optional<LocalTime> g_fixed;
}

void setFixedLocalTime(std::optional<LocalTime> fixed) {
    g_fixed = fixed;
}

LocalTime localTime() {
    return g_fixed ? *g_fixed : systemLocalTime();
}

} // namespace limvar
