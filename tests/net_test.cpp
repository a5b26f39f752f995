// The computer's own address.
#include "net/local_address.h"
#include "tests/own_addresses.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::Contains;

TEST(LocalAddress, IsOneOfTheMachinesOwnInDottedForm) {
    // Interface addresses, or the resolver's when there are none.
    std::vector<std::string> own = ownAddresses();
    ASSERT_FALSE(own.empty()) << "this machine has no IPv4 address to compare with";
    std::optional<std::string> address = limvar::localIPv4Address();
    ASSERT_TRUE(address);
    EXPECT_THAT(own, Contains(*address));
    // MatchesRegex needs the whole address to match the pattern.
    EXPECT_THAT(*address, ::testing::MatchesRegex("[0-9]+\\.[0-9]+\\.[0-9]+\\.[0-9]+"));
}

TEST(LocalAddress, TheFirstInterfaceThatIsUpAndNotTheLoopback) {
    // Only interfaces that are up and not the loopback count. Skipped when there are none.
    std::vector<std::string> up = interfaceAddresses();
    if (up.empty())
        GTEST_SKIP() << "no interface but the loopback is up here";
    // The first of them is the address chosen.
    EXPECT_EQ(limvar::localIPv4Address(), up.front());
}
