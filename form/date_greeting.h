// The window's greeting on a few calendar dates.
#pragma once

#include "platform/clock.h"

#include <QColor>
#include <QString>
#include <optional>

struct DateGreeting {
    QString caption;      // replaces the window caption
    bool redList = false; // list text red on the clNone background
};

// The greeting for a date, if any rule matches it.
std::optional<DateGreeting> greetingFor(const limvar::LocalTime& date);

// Applies the greeting for today's date to Form1.
void ShowDateGreeting();
