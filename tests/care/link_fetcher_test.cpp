// The scheduler of care/link_fetcher driven directly against the real servers
// on loopback (care_server.py), in the test's own network namespace: the
// limits on requests at once (proved by the servers' gate, /gate/N, which
// answers only once N requests wait there at once, and by the most the
// servers saw at once), the order links are asked and answered in, the
// pause before a link is asked again, a host that takes no connection
// costing one wait, and the stop flag (Ctrl-C) while the servers hold links
// (/slow/hold). The links are asked as `titles` asks them (pages kept, no
// missing page asked of a site), so that every request is one of the test's.
#include "care/link_fetcher.h"
#include "tests/care/care_net_fixture.h"
#include "tests/support/case_name.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <vector>

using namespace limvar;

namespace {

using Clock = std::chrono::steady_clock;

std::string at(const std::string& host, const std::string& path) {
    return "http://" + host + path;
}

// One of the twenty servers for the limits, 127.0.0.10 to 127.0.0.29.
std::string limitsHost(int i) {
    return "127.0.0." + std::to_string(10 + i) + ":8080";
}

long long msBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count();
}

// An outcome as it came back, and when.
struct Fetched {
    std::uint64_t id = 0;
    FetchOutcome outcome;
    Clock::time_point at;
};

class FetcherTest : public ServersTest {
protected:
    void SetUp() override {
        ServersTest::SetUp();
        if (IsSkipped())
            return;
        // What one request to these servers takes on this machine now: the
        // timeouts a test waits for and the pauses below are a multiple of it.
        const Clock::time_point start = Clock::now();
        serverPage(kHost, "/ok");
        const long long oneRequestMs = std::max<long long>(1, msBetween(start, Clock::now()));
        patienceMs_ = static_cast<int>(std::max<long long>(500, 50 * oneRequestMs));
    }

    // The settings of `titles` with the test's pause, and timeouts no answer
    // of a busy machine comes near (a test that waits for a timeout sets
    // its own, patienceMs_).
    FetchSettings settings() const {
        FetchSettings s;
        s.page = true;
        s.connectTimeoutMs = 120000;
        s.totalTimeoutMs = 120000;
        s.retryPauseMs = patienceMs_;
        return s;
    }

    // The client as `check` and `titles` make it (care/fetch_run.cpp): as
    // many requests under way as the settings allow.
    static HttpOptions clientFor(const FetchSettings& s) {
        HttpOptions http;
        http.maxRunning = s.maxRunning;
        return http;
    }

    // Asks the links (each's id its index) until all are answered or
    // stop(outcomes so far, the client's requests under way) says to stop;
    // the outcomes in the order they came.
    using Stop = std::function<bool(const std::vector<Fetched>&, std::size_t running)>;
    std::vector<Fetched> fetch(const std::vector<std::string>& urls, const FetchSettings& s,
                               const Stop& stop = nullptr) {
        HttpClient client(clientFor(s));
        LinkFetcher fetcher(client, s);
        for (std::size_t i = 0; i < urls.size(); ++i)
            fetcher.add(i, urls[i]);
        std::vector<Fetched> got;
        started_ = Clock::now();
        fetcher.run(
            [&](std::uint64_t id, FetchOutcome outcome) {
                got.push_back({id, std::move(outcome), Clock::now()});
            },
            [&] { return stop && stop(got, client.running()); });
        return got;
    }

    static std::vector<std::uint64_t> idsOf(const std::vector<Fetched>& got) {
        std::vector<std::uint64_t> ids;
        for (const Fetched& f : got)
            ids.push_back(f.id);
        return ids;
    }

    int patienceMs_ = 0;
    Clock::time_point started_;
};

// The limits: every link passes its gate (200) only when as many are asked
// at once as the gate waits for (the smaller of the limit in all and the
// hosts' limits together), and the servers saw no more at once than that,
// nor more at one host than its limit.
struct Limits {
    const char* name;
    int hosts;
    int linksPerHost;
    int maxRunning; // 0: the default (FetchSettings)
    int maxPerHost; // 0: the default
    int gate;
};

void PrintTo(const Limits& l, std::ostream* os) {
    *os << l.name;
}

class FetcherLimits : public FetcherTest, public testing::WithParamInterface<Limits> {
protected:
    // Every host's links, the hosts by turns, at the path given.
    std::vector<std::string> links(const std::string& path) const {
        std::vector<std::string> urls;
        for (int round = 0; round < GetParam().linksPerHost; ++round)
            for (int h = 0; h < GetParam().hosts; ++h)
                urls.push_back(at(limitsHost(h), path + "?" + std::to_string(round)));
        return urls;
    }
    FetchSettings limited() const {
        FetchSettings s = settings(); // the gate waits up to a minute for a round's last
        if (GetParam().maxRunning)
            s.maxRunning = GetParam().maxRunning;
        if (GetParam().maxPerHost)
            s.maxPerHost = GetParam().maxPerHost;
        return s;
    }
    // Where the gate needs every host at its limit, that is the most the
    // servers saw at once at one host; else no more than it.
    void expectMostAtAHost(const FetchSettings& s) const {
        int most = 0;
        for (int h = 0; h < GetParam().hosts; ++h)
            most = std::max(most, serverStats(limitsHost(h))[0]);
        if (GetParam().gate == GetParam().hosts * s.maxPerHost)
            EXPECT_EQ(most, s.maxPerHost);
        else
            EXPECT_LE(most, s.maxPerHost);
    }
};

TEST_P(FetcherLimits, AskAsManyAtOnceAsAllowed) {
    const std::vector<std::string> urls = links("/gate/" + std::to_string(GetParam().gate));
    const FetchSettings s = limited();
    const std::vector<Fetched> got = fetch(urls, s);
    ASSERT_EQ(got.size(), urls.size());
    std::set<std::uint64_t> ids;
    for (const Fetched& f : got) {
        ids.insert(f.id);
        EXPECT_EQ(f.outcome.status, LinkStatus::Ok) << urls[f.id] << ": " << f.outcome.detail;
        EXPECT_EQ(f.outcome.httpStatus, 200) << urls[f.id];
        EXPECT_EQ(f.outcome.finalUrl, urls[f.id]);
    }
    EXPECT_EQ(ids.size(), urls.size()) << "each link once";
    expectMostAtAHost(s);
    EXPECT_EQ(serverStats(limitsHost(0))[1], GetParam().gate);
}

// The same links held by the servers: the fetcher has as many requests under
// way as the limits allow and starts no more, and the servers hold just
// those (the run stops once they do, or once more are under way).
TEST_P(FetcherLimits, AskNoMoreThanAllowed) {
    serverPage(kHost, "/stats/hold");
    const std::size_t allowed = static_cast<std::size_t>(GetParam().gate);
    std::size_t underWay = 0;
    const std::vector<Fetched> got =
        fetch(links("/slow/hold"), limited(), [&](const auto&, std::size_t running) {
            underWay = std::max(underWay, running);
            return running > allowed ||
                   (running > 0 && serverStats(kHost)[2] == static_cast<int>(running));
        });
    const int mostInAll = serverStats(kHost)[1];
    serverPage(kHost, "/stats/release");
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(underWay, allowed);
    EXPECT_EQ(mostInAll, GetParam().gate);
    expectMostAtAHost(limited());
}

// The default in all takes sixteen hosts of up to 9 at once each (144),
// and twice as many links as it lets go at once.
INSTANTIATE_TEST_SUITE_P(
    Gate, FetcherLimits,
    testing::Values(Limits{"two_per_host_by_default", 1, 10, 0, 0, 2},
                    Limits{"the_default_in_all", 16, 16, 0, 9, FetchSettings{}.maxRunning},
                    Limits{"one_per_host", 4, 3, 0, 1, 4}, Limits{"three_in_all", 6, 2, 3, 0, 3},
                    Limits{"three_per_host", 2, 6, 0, 3, 6}),
    CaseByName{});

// The order links are asked in where the limits let one go at a time: a
// host's links in the order they were added, and the hosts by turns, so
// that a host of many links keeps no other waiting.
struct Order {
    const char* name;
    std::vector<int> hostOfLink; // in the order added
    int maxRunning;
    int maxPerHost;
    std::vector<std::uint64_t> answered; // the links' indices
};

void PrintTo(const Order& o, std::ostream* os) {
    *os << o.name;
}

class FetcherOrder : public FetcherTest, public testing::WithParamInterface<Order> {};

TEST_P(FetcherOrder, AsksInTurn) {
    std::vector<std::string> urls;
    for (std::size_t i = 0; i < GetParam().hostOfLink.size(); ++i)
        urls.push_back(at(limitsHost(GetParam().hostOfLink[i]), "/ok?" + std::to_string(i)));
    FetchSettings s = settings();
    s.maxRunning = GetParam().maxRunning;
    s.maxPerHost = GetParam().maxPerHost;
    const std::vector<Fetched> got = fetch(urls, s);
    EXPECT_EQ(idsOf(got), GetParam().answered);
    for (const Fetched& f : got)
        EXPECT_EQ(f.outcome.finalUrl, urls[f.id]);
}

INSTANTIATE_TEST_SUITE_P(
    OneAtATime, FetcherOrder,
    testing::Values(
        Order{"one_host_in_the_order_added", {0, 0, 0, 0}, 16, 1, {0, 1, 2, 3}},
        Order{"hosts_take_turns", {0, 0, 0, 1, 1, 1}, 1, 2, {0, 3, 1, 4, 2, 5}},
        Order{"a_third_host_joins_the_turns", {0, 0, 0, 1, 2, 2}, 1, 2, {0, 3, 4, 1, 5, 2}}),
    CaseByName{});

// Outcomes come as the servers answer, not in the order added: a link the
// servers hold comes after the two added after it, which are answered while
// it waits; the servers let it go only once both came.
TEST_F(FetcherTest, AnswersComeAsTheyArrive) {
    serverPage(kHost, "/stats/hold");
    const std::vector<std::string> urls = {at(kHost, "/slow/hold"), at(limitsHost(0), "/ok"),
                                           at(limitsHost(1), "/ok")};
    const FetchSettings s = settings();
    HttpClient client(clientFor(s));
    LinkFetcher fetcher(client, s);
    for (std::size_t i = 0; i < urls.size(); ++i)
        fetcher.add(i, urls[i]);
    std::vector<std::uint64_t> ids;
    fetcher.run(
        [&](std::uint64_t id, FetchOutcome outcome) {
            EXPECT_EQ(outcome.status, LinkStatus::Ok) << urls[id] << ": " << outcome.detail;
            EXPECT_EQ(outcome.finalUrl, urls[id]);
            ids.push_back(id);
            if (ids.size() == 2)
                serverPage(kHost, "/stats/release");
        },
        nullptr);
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_EQ(std::set<std::uint64_t>(ids.begin(), ids.begin() + 2),
              (std::set<std::uint64_t>{1, 2}));
    EXPECT_EQ(ids[2], 0u);
    EXPECT_EQ(slowPathsAsked(kHost)["/slow/hold"], 1);
}

// A link asked again waits first: the fetcher's pause after a 5xx, a reset
// or a timeout, the server's Retry-After (up to its bound) after a 429.
// Each outcome comes no sooner than that after the run began: the wait is
// a lower bound the fetcher must keep, however fast or slow the machine.
struct Retry {
    const char* name;
    std::string path;
    LinkStatus status;
    const char* detail;  // words the outcome's detail holds
    int retryAfterBound; // seconds; 0: the default
    int waitSeconds;     // the server's Retry-After; 0: the fetcher's own pause
};

void PrintTo(const Retry& r, std::ostream* os) {
    *os << r.name;
}

class FetcherRetries : public FetcherTest, public testing::WithParamInterface<Retry> {};

TEST_P(FetcherRetries, WaitBeforeAskingAgain) {
    const Retry& r = GetParam();
    FetchSettings s = settings();
    if (r.retryAfterBound)
        s.maxRetryAfterSeconds = r.retryAfterBound;
    const std::vector<Fetched> got = fetch({at(kHost, r.path)}, s);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].outcome.status, r.status) << got[0].outcome.detail;
    EXPECT_NE(got[0].outcome.detail.find(r.detail), std::string::npos) << got[0].outcome.detail;
    const long long waitMs = r.waitSeconds ? r.waitSeconds * 1000LL : s.retryPauseMs;
    EXPECT_GE(msBetween(started_, got[0].at), waitMs);
}

INSTANTIATE_TEST_SUITE_P(
    Pauses, FetcherRetries,
    testing::Values(Retry{"server_error_then_fine", "/once503/p", LinkStatus::Ok, "200", 0, 0},
                    Retry{"reset_twice", "/reset", LinkStatus::Reset, "", 0, 0},
                    Retry{"too_many_then_fine", "/once429/1", LinkStatus::Ok, "200", 2, 1},
                    Retry{"retry_after_cut_to_the_bound", "/once429/3600", LinkStatus::Ok, "200", 1,
                          1}),
    CaseByName{});

// A page that began to answer and then took too long is asked once more,
// after the pause, and the servers saw it twice.
TEST_F(FetcherTest, ASlowPageIsAskedOnceMore) {
    serverPage(kHost, "/stats/hold");
    FetchSettings s = settings();
    s.totalTimeoutMs = patienceMs_;
    s.retryPauseMs = 2 * s.totalTimeoutMs;
    const std::vector<Fetched> got = fetch({at(kHost, "/slow/hold")}, s);
    serverPage(kHost, "/stats/release");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].outcome.status, LinkStatus::Timeout) << got[0].outcome.detail;
    EXPECT_EQ(slowPathsAsked(kHost)["/slow/hold"], 2);
    // Two timeouts and the pause between them; more than one and the pause.
    EXPECT_GE(msBetween(started_, got[0].at), s.totalTimeoutMs + s.retryPauseMs);
}

// A link waiting its pause keeps no place of its host: with one request a
// host at a time and a pause longer than the test could wait, the host's
// next link is answered meanwhile (the run stops once it is).
TEST_F(FetcherTest, ALinkWaitingItsPauseLetsItsHostGoOn) {
    FetchSettings s = settings();
    s.maxPerHost = 1;
    s.retryPauseMs = 3600 * 1000;
    const std::vector<Fetched> got =
        fetch({at(kHost, "/once503/wait"), at(kHost, "/ok")}, s,
              [](const std::vector<Fetched>& so, std::size_t) { return !so.empty(); });
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].id, 1u);
    EXPECT_EQ(got[0].outcome.status, LinkStatus::Ok);
}

// A host that takes no connection, or refuses it, costs one wait: the two
// links asked at once (its limit) fail as they do, its other six are told so
// without being asked, and the other host's link is answered.
struct DeadHost {
    const char* name;
    std::string host;
    LinkStatus status;
    const char* toldSo;
};

void PrintTo(const DeadHost& d, std::ostream* os) {
    *os << d.name;
}

class FetcherDeadHosts : public FetcherTest, public testing::WithParamInterface<DeadHost> {};

TEST_P(FetcherDeadHosts, CostOneWait) {
    std::vector<std::string> urls = {at(kHost, "/ok")};
    for (int i = 0; i < 8; ++i)
        urls.push_back(at(GetParam().host, "/page/" + std::to_string(i)));
    FetchSettings s = settings();
    // The silent host's wait: WinHTTP may keep to the total timeout only.
    s.connectTimeoutMs = patienceMs_;
    s.totalTimeoutMs = patienceMs_;
    const std::vector<Fetched> got = fetch(urls, s);
    ASSERT_EQ(got.size(), urls.size());
    int asked = 0;
    int toldSo = 0;
    for (const Fetched& f : got) {
        if (f.id == 0) {
            EXPECT_EQ(f.outcome.status, LinkStatus::Ok) << f.outcome.detail;
            continue;
        }
        EXPECT_EQ(f.outcome.status, GetParam().status) << f.outcome.detail;
        EXPECT_EQ(f.outcome.finalUrl, urls[f.id]);
        if (f.outcome.detail == GetParam().toldSo)
            ++toldSo;
        else
            ++asked;
    }
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(toldSo, 6);
}

INSTANTIATE_TEST_SUITE_P(Hosts, FetcherDeadHosts,
                         testing::Values(DeadHost{"silent", kSilentHost, LinkStatus::Timeout,
                                                  "the host did not answer (not asked again)"},
                                         DeadHost{
                                             "refusing", kClosedHost, LinkStatus::Refused,
                                             "the host refused the connection (not asked again)"}),
                         CaseByName{});

// Ctrl-C: the stop flag ends the run with the links the servers hold still
// unanswered, and none of them is reported.
TEST_F(FetcherTest, StopsWhileTheServersHoldLinks) {
    serverPage(kHost, "/stats/hold");
    std::vector<std::string> urls = {at(limitsHost(0), "/ok"), at(limitsHost(1), "/ok")};
    for (const std::string& host : {kHost, limitsHost(2)})
        for (int i = 0; i < 2; ++i)
            urls.push_back(at(host, "/slow/hold?" + std::to_string(i)));
    const FetchSettings s = settings();
    // Stops once the two pages came and the servers hold the other four.
    const std::vector<Fetched> got =
        fetch(urls, s, [](const std::vector<Fetched>& so, std::size_t) {
            return so.size() == 2 && serverStats(kHost)[2] == 4;
        });
    const std::vector<int> stats = serverStats(kHost);
    serverPage(kHost, "/stats/release");
    const std::vector<std::uint64_t> ids = idsOf(got);
    EXPECT_EQ(std::set<std::uint64_t>(ids.begin(), ids.end()), (std::set<std::uint64_t>{0, 1}));
    EXPECT_EQ(stats[2], 4) << "the held links were each asked once";
}

TEST_F(FetcherTest, StoppedBeforeTheFirstRequestAsksNothing) {
    const std::vector<Fetched> got =
        fetch({at(kHost, "/slow/0?a"), at(limitsHost(0), "/slow/0?b")}, settings(),
              [](const auto&, std::size_t) { return true; });
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(serverStats(kHost)[2], 0);
}

} // namespace
