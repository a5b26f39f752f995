// "Отключка": with no link it returns at once, with no library it does
// nothing; the library is the side's own (Linux: the project's over the
// machine's PPP links, none here; Windows: the fake library beside the
// test, scripted to report no connection).
#include "platform/program_folder.h"
#include "tests/menu_test.h"

using ::testing::IsEmpty;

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
