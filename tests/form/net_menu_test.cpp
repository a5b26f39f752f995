// The companions of "Прочее", started only when their file is there, and
// "Отключка": with no link it returns at once, with no library it does
// nothing; the library is the side's own (Linux: the project's over the
// machine's PPP links, none here; Windows: the fake library beside the
// test, scripted to report no connection).
#include "platform/process/program_folder.h"
#include "tests/form/menu_test.h"

using ::testing::IsEmpty;

// What stands in the current directory (or on PATH) before the item is
// chosen, and whether the item starts it.
enum class Stands { Script, Folder, Nothing, OnPathOnly };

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
    std::filesystem::path where =
        c.stands == Stands::OnPathOnly ? bin / c.name : dir.path() / c.name;
    if (c.stands == Stands::Script || c.stands == Stands::OnPathOnly)
        placeCompanion(where);
    else if (c.stands == Stands::Folder)
        std::filesystem::create_directory(where);

    press(item(c.item));
    if (c.starts) {
        // Started by its full path, with no arguments.
        EXPECT_EQ(waitForFile(started), fsName(where) + "\n");
    } else {
        EXPECT_TRUE(staysAbsent(started));
    }
    EXPECT_THAT(errors(), IsEmpty());
    EXPECT_EQ(beeps(), 0);
}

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

namespace {

#ifdef _WIN32
const std::string kDialUpLibrary = limvar::programFolder() + "\\fake_ras.dll";
constexpr const char* kMissingLibrary = "C:\\nonexistent\\rasapi32.dll";
#else
const std::string kDialUpLibrary = RASAPI32;
constexpr const char* kMissingLibrary = "/nonexistent/librasapi32.so";
#endif

} // namespace

TEST_F(MenuTest, HangUpWithNoLinkReturnsWithoutWaiting) {
    std::vector<int> waits;
    limvar::setDialUpSetup(
        limvar::DialUpSetup{{kDialUpLibrary}, [&](int ms) { waits.push_back(ms); }});
    press(item("N2"));
    EXPECT_THAT(waits, IsEmpty());
    EXPECT_THAT(errors(), IsEmpty());
    EXPECT_EQ(beeps(), 0);
}

TEST_F(MenuTest, HangUpWithNoLibraryDoesNothing) {
    std::vector<int> waits;
    limvar::setDialUpSetup(
        limvar::DialUpSetup{{kMissingLibrary}, [&](int ms) { waits.push_back(ms); }});
    press(item("N2"));
    EXPECT_THAT(waits, IsEmpty());
    EXPECT_THAT(errors(), IsEmpty());
}
