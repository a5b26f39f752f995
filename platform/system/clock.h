// Local date and time, from a clock that tests can set.
#pragma once

#include <optional>

namespace limvar {

struct LocalTime {
    int year = 0;
    int month = 1;     // 1..12
    int day = 1;       // 1..31
    int dayOfWeek = 0; // Sunday = 0
    int hour = 0;
    int minute = 0;
    int second = 0;
};

LocalTime localTime();

// While set, localTime() answers this instead of the system clock.
void setFixedLocalTime(std::optional<LocalTime> fixed);

} // namespace limvar
