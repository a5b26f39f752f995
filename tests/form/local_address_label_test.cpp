// The address label: "Мой IP" until asked, then the machine's own address.
// Before the fixture: on Windows winsock2.h comes before windows.h.
#include "tests/support/own_addresses.h"

#include "tests/form/form_fixture.h"

using ::testing::Contains;

namespace {

class AddressLabel : public FormTest {};

TEST_F(AddressLabel, ReadsMyIpUntilAsked) {
    writeBytes("Murvik.txt", "http://a A\r\n");
    startForm();
    EXPECT_EQ(label3(), "Мой IP");
}

TEST_F(AddressLabel, AClickOnTheLabelShowsTheMachinesAddress) {
    startForm();
    press(form().get<Label3>());
    EXPECT_THAT(ownAddresses(), Contains(label3()));
}

TEST_F(AddressLabel, EveryClickAsksAgain) {
    writeBytes("Murvik.txt", "http://a A\r\nhttp://b B\r\n");
    startForm();
    for (int line : {0, 1, 1}) {
        form().get<Label3>().SetCaption(u"stale");
        clickLine(line);
        EXPECT_THAT(ownAddresses(), Contains(label3())) << line;
    }
    form().get<Label3>().SetCaption(u"stale");
    press(form().get<Label3>());
    EXPECT_THAT(ownAddresses(), Contains(label3()));
}

} // namespace
