// The items of "Сеть" and "Прочее" on Linux: the pages handed to a fake
// xdg-open, the list file opened for editing, and the hang-up of a
// stand-in pppd.
#include "tests/form/menu_test.h"
#include "tests/support/stand_in_pppd.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A menu item's design name and the one address it must hand to the opener.
struct PageCase {
    const char* item;
    const char* address;
};

void PrintTo(const PageCase& c, std::ostream* os) {
    *os << c.item;
}

class WebPage : public MenuTest, public ::testing::WithParamInterface<PageCase> {};

// The opener must get exactly the page's address as its only argument, with no error box and no
// beep.
TEST_P(WebPage, TheItemHandsItsPageToTheOpener) {
    press(item(GetParam().item));
    EXPECT_EQ(openedWith(), std::vector<std::string>{GetParam().address});
    EXPECT_THAT(errors(), IsEmpty());
    EXPECT_EQ(beeps(), 0);
}

// N8 and N7 both open the same page. Each case is named after its item.
INSTANTIATE_TEST_SUITE_P(Network, WebPage,
                         ::testing::Values(PageCase{"N3", "https://tarvika.livejournal.com/"},
                                           PageCase{"N4", "https://zomogo.livejournal.com/"},
                                           PageCase{"N6", "https://elborat.livejournal.com/"},
                                           PageCase{"N8", "https://yandex.ru/"},
                                           PageCase{"N7", "https://yandex.ru/"}),
                         [](const auto& info) { return std::string(info.param.item); });

// The list file changes after start, but N12 only hands its full path to the opener, so the list
// stays as loaded at start, empty.
TEST_F(MenuTest, EditOpensTheListFileByItsFullPathAndDoesNotReload) {
    writeBytes("Murvik.txt", "http://changed.example.org\r\n");
    press(item("N12"));
    EXPECT_EQ(openedWith(), std::vector<std::string>{full("Murvik.txt")});
    EXPECT_THAT(listLines(), IsEmpty()); // as loaded at start
    EXPECT_THAT(errors(), IsEmpty());
}

// The opener gets the name as it stands on disk, murvik.TXT.
TEST_F(MenuTest, EditOpensTheListFileInAnyCase) {
    std::filesystem::remove("Murvik.txt");
    writeBytes("murvik.TXT", "");
    press(item("N12"));
    EXPECT_EQ(openedWith(), std::vector<std::string>{full("murvik.TXT")});
}

// Even with no list file, N12 hands over the usual name and does not create the file.
TEST_F(MenuTest, EditHandsOverTheNameOfAMissingListFile) {
    std::filesystem::remove("Murvik.txt");
    press(item("N12"));
    EXPECT_EQ(openedWith(), std::vector<std::string>{full("Murvik.txt")});
    EXPECT_FALSE(std::filesystem::exists("Murvik.txt"));
    EXPECT_THAT(errors(), IsEmpty());
    EXPECT_EQ(beeps(), 0);
}

// The pid file in the test's run directory makes the process the one link. Hang-up sends it
// SIGTERM, then waits 3000 ms once, and the recording wait function notes that wait instead of
// sleeping.
TEST_F(MenuTest, HangUpEndsTheOneLinkThenWaitsThreeSeconds) {
    StandInProcess pppd(dir.path() / "programs", "pppd");
    pppd.writePidFile(run / "ppp0.pid");
    std::vector<int> waits;
    limvar::setDialUpSetup(limvar::DialUpSetup{{RASAPI32}, [&](int ms) { waits.push_back(ms); }});
    press(item("N2"));
    EXPECT_EQ(pppd.endingSignal(), SIGTERM);
    EXPECT_THAT(waits, ElementsAre(3000));
    EXPECT_THAT(errors(), IsEmpty());
}
