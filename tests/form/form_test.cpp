// The window's start: the greeting on its dates, the switch that skips
// loading, an unreadable list file, and the error box's text.
#include "links/codepage.h"
#include "platform/system/clock.h"
#include "platform/system/error_text.h"
#include "tests/form/form_fixture.h"
#include "tests/support/case_name.h"

using ::testing::ElementsAre;

// One date case: the test's name, the fixed local time the window starts at, the caption expected,
// and whether the list should be drawn in red on black.
struct GreetingCase {
    const char* name;
    limvar::LocalTime date;
    const char* caption;
    bool red;
};

class Greeting : public FormTest, public ::testing::WithParamInterface<GreetingCase> {};

// The clock is fixed before startForm because the greeting is chosen as the window starts. The
// colours are checked only in builds without LIMVAR_TEST_WIN32_FACE.
TEST_P(Greeting, CaptionAndListColours) {
    limvar::setFixedLocalTime(GetParam().date);
    startForm();
    EXPECT_EQ(caption(), GetParam().caption);
#ifndef LIMVAR_TEST_WIN32_FACE
    // clNone: the list is drawn on black, its text in clRed.
    EXPECT_EQ(listTextColour() == clRed, GetParam().red);
    // Both colours follow the one flag, so a date either turns text and background together or
    // leaves both alone.
    EXPECT_EQ(listBackground() == clBlack, GetParam().red);
#endif
}

// The day after the birthday, the day before New Year's Eve and Halloween, and a 13th that is not
// a Friday all fall back to "Лимварь". This shows that each greeting holds only on its exact day.
INSTANTIATE_TEST_SUITE_P(
    Dates, Greeting,
    ::testing::Values(GreetingCase{"Birthday", {2026, 9, 2, 3}, " С Днём Рождения!!!", false},
                      GreetingCase{"NewYearsEve", {2026, 12, 31, 4}, " С Новым Годом!!!", false},
                      GreetingCase{"NewYearsDay", {2027, 1, 1, 5}, " С Новым Годом!!!", false},
                      GreetingCase{"Halloween", {2026, 10, 31, 6}, " Привет из Ада!!!", true},
                      GreetingCase{"FridayThe13th", {2026, 11, 13, 5}, " Пятница, 13...", true},
                      GreetingCase{"ThursdayThe13th", {2026, 11, 12, 4}, "Лимварь", false},
                      GreetingCase{"SaturdayThe13th", {2027, 2, 13, 6}, "Лимварь", false},
                      GreetingCase{"Oct30", {2026, 10, 30, 5}, "Лимварь", false},
                      GreetingCase{"Sep3", {2026, 9, 3, 4}, "Лимварь", false},
                      GreetingCase{"Dec30", {2026, 12, 30, 3}, "Лимварь", false}),
    CaseByName{});

struct SwitchCase {
    const char* arguments;
    bool loads;
};

// Prints the arguments in quotes, so a failing empty case shows as "" and not as nothing.
void PrintTo(const SwitchCase& c, std::ostream* os) {
    *os << '"' << c.arguments << '"';
}

class StartSwitch : public FormTest, public ::testing::WithParamInterface<SwitchCase> {};

// Two lines are written so that a load shows as a count of 2. When loading is suppressed,
// "Показать Все" must still load them afterwards.
TEST_P(StartSwitch, SlashOneAnywhereInTheArgumentsSuppressesLoading) {
    writeBytes("Murvik.txt", "a\r\nb\r\n");
    startForm(GetParam().arguments);
    EXPECT_EQ(form().get<ListBox1>().Count(), GetParam().loads ? 2 : 0);
    EXPECT_EQ(label2(), GetParam().loads ? countText(2) : std::string());
    EXPECT_EQ(label1(), "");
    EXPECT_EQ(label3(), "Мой IP");
    if (!GetParam().loads) {
        press(form().get<Button6>());
        EXPECT_EQ(form().get<ListBox1>().Count(), 2) << "\"Показать Все\" loads the list";
    }
}

// The cases' names, in the order of the values below.
const char* const kSwitchNames[] = {
    "NoArguments",         "SlashOne", "SlashTen", "SlashOneAndMore", "SlashOneInsideWord",
    "SlashOneAfterASpace", "SlashTwo", "DashOne",  "SlashSpaceOne"};

// "/1" counts as a substring anywhere ("/10", "a/1b", "x /1"). "/2", "-1" and "/ 1" do not. Names
// come from kSwitchNames by index, so both lists must keep the same order.
INSTANTIATE_TEST_SUITE_P(Arguments, StartSwitch,
                         ::testing::Values(SwitchCase{"", true}, SwitchCase{"/1", false},
                                           SwitchCase{"/10", false}, SwitchCase{"/1x", false},
                                           SwitchCase{"a/1b", false}, SwitchCase{"x /1", false},
                                           SwitchCase{"/2", true}, SwitchCase{"-1", true},
                                           SwitchCase{"/ 1", true}),
                         [](const auto& info) { return std::string(kSwitchNames[info.index]); });

// From the cases, a full stop is added only when the last character's code is above '.': "a/" ends
// in 0x2F and gets one, "a-" ends in 0x2D and does not. An empty text stays empty.
TEST(ErrorBoxText, AddsAFullStopAfterCharactersAboveTheFullStop) {
    struct {
        const char* in;
        const char* out;
    } cases[] = {{"File not found", "File not found."},
                 {"I/O error 32", "I/O error 32."},
                 {"Done.", "Done."},
                 {"Wow!", "Wow!"},
                 {"(see above)", "(see above)"},
                 {"a-", "a-"},
                 {"a/", "a/."},
                 {"Ошибка", "Ошибка."},
                 {"", ""}};
    // Both sides go through UTF-16, and the input is printed with any failure.
    for (auto c : cases)
        EXPECT_EQ(errorBoxText(limvar::utf8ToUtf16(c.in)), limvar::utf8ToUtf16(c.out)) << c.in;
}
