// The run that `check` and `titles` share: answers taken as they come,
// reported in file order, answers kept from before reported without a
// request, against the loopback servers.
#include "care/fetch_run.h"
#include "tests/care/care_net_fixture.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One link of a run: held by the servers until the other links' answers are
// in (/slow/hold), answered at once, or kept from an earlier run.
enum class Link { Held, Answered, Kept };

struct OrderCase {
    const char* name;
    std::vector<Link> links;
    // What the run did, in order: "take N" as an answer came, "report N".
    std::vector<std::string> events;
};
void PrintTo(const OrderCase& c, std::ostream* os) {
    *os << c.name;
}

class FileOrder : public ServersTest, public testing::WithParamInterface<OrderCase> {};

TEST_P(FileOrder, AnswersAreTakenAsTheyComeAndReportedInFileOrder) {
    const OrderCase& c = GetParam();
    limvar::FetchRunOptions options;
    options.fetch = testCheckOptions().fetch;
    options.fetch.totalTimeoutMs = 600000; // a held link waits for its release
    limvar::LinksToAsk links;
    std::size_t notHeld = 0;
    for (std::size_t i = 0; i < c.links.size(); ++i) {
        links.urls.push_back("http://" + kHost +
                             (c.links[i] == Link::Held ? "/slow/hold?" : "/ok?") +
                             std::to_string(i));
        links.answered.push_back(c.links[i] == Link::Kept);
        notHeld += c.links[i] == Link::Answered;
    }
    serverPage(kHost, "/stats/hold");
    std::vector<std::string> events;
    std::size_t taken = 0;
    std::ostringstream out, err;
    const limvar::FetchRunEnd end = limvar::fetchInFileOrder(
        options, options.fetch, links,
        [&](std::size_t i, const limvar::FetchOutcome& outcome) {
            EXPECT_EQ(outcome.status, limvar::LinkStatus::Ok) << i << ": " << outcome.detail;
            events.push_back("take " + std::to_string(i));
            if (++taken == notHeld)
                serverPage(kHost, "/stats/release");
        },
        [&](std::size_t i) { events.push_back("report " + std::to_string(i)); }, out, err);
    serverPage(kHost, "/stats/release");
    EXPECT_EQ(events, c.events);
    EXPECT_EQ(end.answered, c.links.size());
    EXPECT_FALSE(end.stopped);
    EXPECT_EQ(err.str(), ""); // no progress line where none was asked for
}

INSTANTIATE_TEST_SUITE_P(
    Runs, FileOrder,
    testing::Values(OrderCase{"AHeldFirstLinkHoldsBackTheReportOfTheNext",
                              {Link::Held, Link::Answered},
                              {"take 1", "take 0", "report 0", "report 1"}},
                    OrderCase{"KeptAnswersAreReportedBeforeAnyRequest",
                              {Link::Kept, Link::Kept, Link::Answered},
                              {"report 0", "report 1", "take 2", "report 2"}},
                    OrderCase{"AKeptAnswerAfterAHeldLinkWaitsForIt",
                              {Link::Held, Link::Kept, Link::Answered},
                              {"take 2", "take 0", "report 0", "report 1", "report 2"}},
                    OrderCase{"EveryAnswerKeptAsksNothing",
                              {Link::Kept, Link::Kept},
                              {"report 0", "report 1"}}),
    [](const testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

} // namespace
