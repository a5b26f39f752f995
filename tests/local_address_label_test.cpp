// The address label: "Мой IP" until asked, then the machine's own address.
#include "tests/gui_fixture.h"
#include "tests/own_addresses.h"

#include <QTest>

using ::testing::Contains;

namespace {

// label3 gives the label's text as a std::string so it can be matched against ownAddresses().
class AddressLabel : public GuiTest {
protected:
    std::string label3() { return form().Label3->text().toStdString(); }
};

TEST_F(AddressLabel, ReadsMyIpWithItsHintUntilAsked) {
    writeBytes("Murvik.txt", "http://a A\r\n");
    startForm();
    EXPECT_EQ(form().Label3->text(), "Мой IP");
    EXPECT_EQ(form().Label3->toolTip(), "Мой IP");
}

// Only the text changes on a click; the hint stays "Мой IP". Any one of the machine's addresses
// passes.
TEST_F(AddressLabel, AClickOnTheLabelShowsTheMachinesAddress) {
    startForm();
    QTest::mouseClick(form().Label3, Qt::LeftButton);
    EXPECT_THAT(ownAddresses(), Contains(label3()));
    EXPECT_EQ(form().Label3->toolTip(), "Мой IP");
}

TEST_F(AddressLabel, EveryClickAsksAgain) {
    writeBytes("Murvik.txt", "http://a A\r\nhttp://b B\r\n");
    startForm();
    for (int line : {0, 1, 1}) {
        form().Label3->setText("stale");
        clickLine(line);
        EXPECT_THAT(ownAddresses(), Contains(label3())) << line;
    }
    form().Label3->setText("stale");
    QTest::mouseClick(form().Label3, Qt::LeftButton);
    EXPECT_THAT(ownAddresses(), Contains(label3()));
}

} // namespace
