/*
 * Picks a window caption for a few calendar dates and applies it to Form1. For two of the rules,
 * the list is also drawn red on black.
 */
#include "form/date_greeting.h"

#include "form/form1.h"
#include "form/texts.h"

std::optional<DateGreeting> greetingFor(const limvar::LocalTime& d) {
    if (d.month == 9 && d.day == 2)
        return DateGreeting{texts::kBirthday};
    if ((d.month == 12 && d.day == 31) || (d.month == 1 && d.day == 1))
        return DateGreeting{texts::kNewYear};
    // Only the 31st is later than 30 in October.
    if (d.month == 10 && d.day > 30)
        return DateGreeting{texts::kHalloween, true};
    if (d.day == 13 && d.dayOfWeek == 5)
        return DateGreeting{texts::kFriday13, true};
    return std::nullopt;
}

void ShowDateGreeting() {
    std::optional<DateGreeting> g = greetingFor(limvar::localTime());
    if (!g)
        return;
    // Colours change only when the greeting asks for it; otherwise the list keeps its colours.
    if (g->redList) {
        // clNone: the list is drawn on black, its text in clRed.
        Form1->ListBox1->SetColor(clBlack);
        Form1->ListBox1->SetFontColor(clRed);
    }
    Form1->Window->SetCaption(g->caption);
}
