/*
 * GetLocalTime already gives the full year, a 1-based month and a Sunday-zero weekday, so the
 * fields copy straight across.
 */
#include "platform/system/clock.h"

#include <windows.h>

namespace limvar {

LocalTime systemLocalTime() {
    SYSTEMTIME st;
    GetLocalTime(&st);
    return {st.wYear, st.wMonth, st.wDay, st.wDayOfWeek, st.wHour, st.wMinute, st.wSecond};
}

} // namespace limvar
