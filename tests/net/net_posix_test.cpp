// Where the POSIX side takes the local address from.
#include "net/local_address.h"
#include "tests/support/own_addresses.h"

#include <gtest/gtest.h>

TEST(LocalAddress, TheFirstInterfaceThatIsUpAndNotTheLoopback) {
    std::vector<std::string> up = interfaceAddresses();
    if (up.empty())
        GTEST_SKIP() << "no interface but the loopback is up here";
    EXPECT_EQ(limvar::localIPv4Address(), up.front());
}
