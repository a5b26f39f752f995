// `limvar check` and `limvar titles` as a user types them in cmd under
// Wine, against the loopback servers: limvar.com's report, its exit status
// and the list on disk.
#include "links/codepage.h"
#include "tests/care/care_net_fixture.h"
#include "tests/support/cmd_run_win32.h"

#include <gtest/gtest.h>

namespace {

class CmdCare : public ServersTest {};

TEST_F(CmdCare, CheckReportsEveryLineAndSumsUp) {
    writeBytes("Murvik.txt", "http://" + kHost + "/ok \xF5\xEE\xF0\xEE\xF8\xE0\xFF\r\n" + // хорошая
                                 "http://" + kHost + "/status/404\r\nmailto:x@y.org\r\n");
    const CmdRun ran = runInCmd("check --timeout 5");
    EXPECT_EQ(ran.status, 1u) << ran.output;
    const auto rows = reportRows(ran.output);
    ASSERT_EQ(rows.size(), 3u) << ran.output;
    EXPECT_EQ(rows.at(1).status, "OK");
    EXPECT_EQ(rows.at(2).status, "GONE");
    EXPECT_EQ(rows.at(3).status, "SKIPPED");
    EXPECT_NE(ran.output.find("3 links: 1 OK, 1 GONE, 1 SKIPPED\r\n"), std::string::npos)
        << ran.output;
}

TEST_F(CmdCare, TitlesApplyWritesTheTitleInTheListsCodePage) {
    const std::string address = "http://" + kHost + "/page/cp1251";
    writeBytes("Murvik.txt", address + "\r\n");
    const CmdRun ran = runInCmd("titles --apply --timeout 5");
    EXPECT_EQ(ran.status, 0u) << ran.output;
    // The report's first line (the summary lines after it have words where
    // a report line has its status and number).
    const auto rows = reportRows(ran.output.substr(0, ran.output.find('\n')));
    ASSERT_EQ(rows.count(1), 1u) << ran.output;
    EXPECT_EQ(rows.at(1).status, "TITLE");
    EXPECT_EQ(rows.at(1).detail, "Привет, мир в 1251");
    EXPECT_NE(ran.output.find("wrote 1 title\r\n"), std::string::npos) << ran.output;
    EXPECT_EQ(readBytes("Murvik.txt"),
              address + *limvar::utf8ToCp1251(" Привет, мир в 1251") + "\r\n");
}

} // namespace
