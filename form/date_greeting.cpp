#include "form/date_greeting.h"

#include "qt/list_box.h"
#include "qt/main_window.h"

std::optional<DateGreeting> greetingFor(const limvar::LocalTime& d) {
    if (d.month == 9 && d.day == 2)
        return DateGreeting{QStringLiteral(" С Днём Рождения!!!")};
    if ((d.month == 12 && d.day == 31) || (d.month == 1 && d.day == 1))
        return DateGreeting{QStringLiteral(" С Новым Годом!!!")};
    if (d.month == 10 && d.day > 30)
        return DateGreeting{QStringLiteral(" Привет из Ада!!!"), true};
    if (d.day == 13 && d.dayOfWeek == 5)
        return DateGreeting{QStringLiteral(" Пятница, 13..."), true};
    return std::nullopt;
}

void ShowDateGreeting() {
    std::optional<DateGreeting> g = greetingFor(limvar::localTime());
    if (!g)
        return;
    if (g->redList) {
        // clNone: the list is drawn on black, its text in clRed.
        Form1->ListBox1->SetColor(Qt::black);
        Form1->ListBox1->SetFontColor(QColor(255, 0, 0));
    }
    Form1->setWindowTitle(g->caption);
}
