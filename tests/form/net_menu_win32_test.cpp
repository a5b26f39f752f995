// "Отключка" on Windows: the one connection the fake dial-up library
// reports is hung up, with the entry as the system lays it out, then the
// program waits three seconds.
#include "platform/process/program_folder.h"
#include "tests/form/menu_test.h"

#include <ras.h> // the system's entry layout, which the fake library takes

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

const std::string kFakeLibrary = limvar::programFolder() + "\\fake_ras.dll";

TEST_F(MenuTest, HangUpEndsTheOneLinkThenWaitsThreeSeconds) {
    ScopedEnv oneLink("FAKE_RAS_SCRIPT", std::string("connections=1"));
    std::vector<int> waits;
    limvar::setDialUpSetup(
        limvar::DialUpSetup{{kFakeLibrary}, [&](int ms) { waits.push_back(ms); }});
    press(item("N2"));
    EXPECT_EQ(readBytes(calls), "load\nenum dwSize=" + std::to_string(sizeof(RASCONNA)) +
                                    " size=" + std::to_string(sizeof(RASCONNA)) +
                                    " zeroed=yes\nhangup 20014547603456\nfree\n");
    EXPECT_THAT(waits, ElementsAre(3000));
    EXPECT_THAT(errors(), IsEmpty());
}

} // namespace
