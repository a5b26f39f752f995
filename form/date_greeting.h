// The window's greeting on a few calendar dates.
#pragma once

#include "platform/system/clock.h"

#include <optional>
#include <string_view>

struct DateGreeting {
    std::u16string_view caption; // replaces the window caption
    bool redList = false;        // list text red on the clNone background
};

// The greeting for a date, if any rule matches it.
std::optional<DateGreeting> greetingFor(const limvar::LocalTime& date);

// Applies the greeting for today's date to Form1.
void ShowDateGreeting();
