// The computer's own address.
#include "net/local_address.h"
#include "tests/support/own_addresses.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <regex>

using ::testing::Contains;

TEST(LocalAddress, IsOneOfTheMachinesOwnInDottedForm) {
    // Addresses of interfaces that are up and not the loopback, or the resolver's when there are
    // none.
    std::vector<std::string> own = ownAddresses();
    ASSERT_FALSE(own.empty()) << "this machine has no IPv4 address to compare with";
    std::optional<std::string> address = limvar::localIPv4Address();
    ASSERT_TRUE(address);
    // The local address must be one of these.
    EXPECT_THAT(own, Contains(*address));
    // std::regex: GoogleTest's own on Windows knows no "[0-9]".
    EXPECT_TRUE(std::regex_match(*address, std::regex("[0-9]+\\.[0-9]+\\.[0-9]+\\.[0-9]+")))
        << *address;
}
