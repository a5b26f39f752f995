// The items of "Сеть" and "Прочее" on Linux: the pages handed to a fake
// xdg-open, the companion programs (small scripts) in the current
// directory, the list file opened for editing, and the hang-up of a
// stand-in pppd.
#include "tests/menu_test.h"
#include "tests/stand_in_pppd.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A menu item and the one address it must hand to the opener.
struct PageCase {
    const char* item;
    const char* address;
};

void PrintTo(const PageCase& c, std::ostream* os) {
    *os << c.item;
}

// The menu fixture with one page case per test.
class WebPage : public MenuTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(WebPage, TheItemHandsItsPageToTheOpener) {
    press(item(GetParam().item));
    // Exactly one call to the opener, with exactly that address.
    EXPECT_EQ(openedWith(), std::vector<std::string>{GetParam().address});
    EXPECT_THAT(errors(), IsEmpty());
    EXPECT_EQ(beeps(), 0);
}

// N8 and N7 hand over the same address. Each test is named after its item.
INSTANTIATE_TEST_SUITE_P(Network, WebPage,
                         ::testing::Values(PageCase{"N3", "https://tarvika.livejournal.com/"},
                                           PageCase{"N4", "https://zomogo.livejournal.com/"},
                                           PageCase{"N6", "https://elborat.livejournal.com/"},
                                           PageCase{"N8", "https://yandex.ru/"},
                                           PageCase{"N7", "https://yandex.ru/"}),
                         [](const auto& info) { return std::string(info.param.item); });

// What stands in the current directory (or on PATH) before the item is
// chosen, and whether the item starts it.
enum class Stands { Script, Folder, Nothing, OnPathOnly };

// label names the test, item the menu item, name the file the item looks for, stands what is
// placed and starts whether the program must run.
struct CompanionCase {
    const char* label;
    const char* item;
    const char* name;
    Stands stands;
    bool starts;
};

void PrintTo(const CompanionCase& c, std::ostream* os) {
    *os << c.label;
}

class Companion : public MenuTest, public ::testing::WithParamInterface<CompanionCase> {};

TEST_P(Companion, StartedOnlyWhenItsFileIsThere) {
    const CompanionCase& c = GetParam();
    // Only the PATH-only case places the file in bin; every other case uses the test folder.
    std::filesystem::path where =
        c.stands == Stands::OnPathOnly ? bin / c.name : dir.path() / c.name;
    // The script writes into started how it was called, which is then compared with where.
    if (c.stands == Stands::Script || c.stands == Stands::OnPathOnly)
        writeRecorder(where, started);
    else if (c.stands == Stands::Folder)
        std::filesystem::create_directory(where);

    press(item(c.item));
    if (c.starts) {
        // Started by its full path, with no arguments.
        EXPECT_EQ(waitForFile(started), where.string() + "\n");
    } else {
        // No recorder output, so nothing was started.
        EXPECT_TRUE(staysAbsent(started));
    }
    EXPECT_THAT(errors(), IsEmpty());
    EXPECT_EQ(beeps(), 0);
}

// Letter case never matters for the file name, and a folder by that name is never started. Only
// N13's program is found through PATH; ZELT1's is not, and N10 has no PATH case.
INSTANTIATE_TEST_SUITE_P(
    Other, Companion,
    ::testing::Values(CompanionCase{"ZeltFile", "ZELT1", "ZELT.EXE", Stands::Script, true},
                      CompanionCase{"ZeltInLowerCase", "ZELT1", "zelt.exe", Stands::Script, true},
                      CompanionCase{"ZeltFolder", "ZELT1", "ZELT.EXE", Stands::Folder, false},
                      CompanionCase{"ZeltMissing", "ZELT1", "ZELT.EXE", Stands::Nothing, false},
                      CompanionCase{"ZeltOnlyOnPath", "ZELT1", "zelt.exe", Stands::OnPathOnly,
                                    false},
                      CompanionCase{"PintrakFile", "N10", "pintrak.exe", Stands::Script, true},
                      CompanionCase{"PintrakAnyCase", "N10", "Pintrak.EXE", Stands::Script, true},
                      CompanionCase{"PintrakFolder", "N10", "pintrak.exe", Stands::Folder, false},
                      CompanionCase{"PintrakMissing", "N10", "pintrak.exe", Stands::Nothing, false},
                      CompanionCase{"WeldaFile", "N13", "Welda.exe", Stands::Script, true},
                      CompanionCase{"WeldaInLowerCase", "N13", "welda.exe", Stands::Script, true},
                      CompanionCase{"WeldaOnPath", "N13", "Welda.exe", Stands::OnPathOnly, true},
                      CompanionCase{"WeldaFolder", "N13", "Welda.exe", Stands::Folder, false},
                      CompanionCase{"WeldaMissing", "N13", "Welda.exe", Stands::Nothing, false}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(MenuTest, EditOpensTheListFileByItsFullPathAndDoesNotReload) {
    // The file changes on disk before the item is chosen.
    writeBytes("Murvik.txt", "http://changed.example.org\r\n");
    press(item("N12"));
    // The opener gets the file's full path.
    EXPECT_EQ(openedWith(), std::vector<std::string>{full("Murvik.txt")});
    EXPECT_THAT(listLines(), IsEmpty()); // as loaded at start
    EXPECT_THAT(errors(), IsEmpty());
}

TEST_F(MenuTest, EditOpensTheListFileInAnyCase) {
    std::filesystem::remove("Murvik.txt");
    // The file is found whatever its letter case.
    writeBytes("murvik.TXT", "");
    press(item("N12"));
    EXPECT_EQ(openedWith(), std::vector<std::string>{full("murvik.TXT")});
}

TEST_F(MenuTest, EditHandsOverTheNameOfAMissingListFile) {
    std::filesystem::remove("Murvik.txt");
    press(item("N12"));
    // A missing list file is handed over under its usual name and is not created.
    EXPECT_EQ(openedWith(), std::vector<std::string>{full("Murvik.txt")});
    EXPECT_FALSE(std::filesystem::exists("Murvik.txt"));
    EXPECT_THAT(errors(), IsEmpty());
    EXPECT_EQ(beeps(), 0);
}

TEST_F(MenuTest, HangUpEndsTheOneLinkThenWaitsThreeSeconds) {
    StandInProcess pppd(dir.path() / "programs", "pppd");
    pppd.writePidFile(run / "ppp0.pid");
    std::vector<int> waits;
    // The project's library is the only candidate, and the wait records instead of sleeping.
    limvar::setDialUpSetup(limvar::DialUpSetup{{RASAPI32}, [&](int ms) { waits.push_back(ms); }});
    press(item("N2"));
    EXPECT_EQ(pppd.endingSignal(), SIGTERM);
    // One three-second wait after the pppd was ended.
    EXPECT_THAT(waits, ElementsAre(3000));
    EXPECT_THAT(errors(), IsEmpty());
}
