/*
 * Reads the wall clock and splits it into local fields with localtime_r, shifting struct tm's year
 * from 1900 and its month from zero.
 */
#include "platform/system/clock.h"

#include <ctime>

namespace limvar {

LocalTime systemLocalTime() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_wday,
            tm.tm_hour,        tm.tm_min,     tm.tm_sec};
}

} // namespace limvar
