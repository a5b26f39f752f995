// `limvar check` against real servers on loopback, in the test's own network
// namespace: every answer a server can give sorted as the report says, the
// limits on requests at once, and --list and --apply-moved on disk.
#include "tests/care/care_net_fixture.h"
#include "tests/support/case_name.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using limvar::runCheck;

namespace {

struct CheckCase {
    const char* name;
    std::string address; // as the list holds it
    const char* status;
    const char* detail; // a part of the report's detail
};

std::string at(const std::string& host, const std::string& path) {
    return "http://" + host + path;
}

// A failure names the case.
void PrintTo(const CheckCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<CheckCase> checkCases() {
    return {
        {"ok", at(kHost, "/ok"), "OK", "200"},
        {"not_found", at(kHost, "/status/404"), "GONE", "404"},
        {"gone", at(kHost, "/status/410"), "GONE", "410"},
        {"moved_301", at(kHost, "/redirect/301/ok"), "MOVED",
         "http://127.0.0.2:8080/ok (301 -> http://127.0.0.2:8080/ok)"},
        {"moved_308", at(kHost, "/redirect/308/ok"), "MOVED", "http://127.0.0.2:8080/ok"},
        {"found_302", at(kHost, "/redirect/302/ok"), "REDIRECTED", "http://127.0.0.2:8080/ok"},
        {"see_other_303", at(kHost, "/redirect/303/ok"), "REDIRECTED", "/ok"},
        {"temporary_307", at(kHost, "/redirect/307/ok"), "REDIRECTED", "/ok"},
        // The chain of MOVED and REDIRECTED, each hop.
        {"moved_twice", at(kHost, "/redirect/301/redirect/308/ok"), "MOVED",
         "http://127.0.0.2:8080/ok (301 -> http://127.0.0.2:8080/redirect/308/ok, 308 -> "
         "http://127.0.0.2:8080/ok)"},
        {"moved_then_found", at(kHost, "/redirect/301/redirect/302/ok"), "REDIRECTED",
         "http://127.0.0.2:8080/ok (301 -> http://127.0.0.2:8080/redirect/302/ok, 302 -> "
         "http://127.0.0.2:8080/ok)"},
        {"moved_then_gone", at(kHost, "/redirect/301/status/404"), "GONE",
         "404 after redirects to http://127.0.0.2:8080/status/404"},
        {"moved_to_another_host", at(kHost, "/redirect-abs/301/127.0.0.10:8080/ok"), "MOVED",
         "http://127.0.0.10:8080/ok"},
        {"loop", at(kHost, "/loop"), "LOOP", "redirect loop"},
        {"ten_thousand_redirects", at(kHost, "/chain/0"), "LOOP", "more than 10 redirects"},
        {"head_refused_405", at(kHost, "/nohead"), "OK", "200"},
        {"head_refused_501", at(kHost, "/nohead/501"), "OK", "200"},
        {"unauthorised", at(kHost, "/status/401"), "BLOCKED", "401"},
        {"forbidden", at(kHost, "/status/403"), "BLOCKED", "403"},
        // Bot walls: BLOCKED with the same detail, whatever the status.
        {"bot_cloudflare_challenge", at(kHost, "/bot/403/mitigated"), "BLOCKED",
         "a bot check: open it in a browser"},
        {"bot_challenge_on_503", at(kHost, "/bot/503/mitigated"), "BLOCKED", "a bot check"},
        {"bot_challenge_on_404", at(kHost, "/bot/404/mitigated"), "BLOCKED", "a bot check"},
        {"bot_ddos_guard_server_503", at(kHost, "/bot/503/server/ddos-guard"), "BLOCKED",
         "a bot check"},
        {"bot_cloudflare_server_403", at(kHost, "/bot/403/server/cloudflare"), "BLOCKED",
         "a bot check"},
        {"bot_cookie_403", at(kHost, "/bot/403/cookie/__cf_bm"), "BLOCKED", "a bot check"},
        {"bot_datadome_cookie_503", at(kHost, "/bot/503/cookie/datadome"), "BLOCKED",
         "a bot check"},
        {"bot_challenge_title_403", at(kHost, "/bot/403/title"), "BLOCKED", "a bot check"},
        {"bot_challenge_title_200", at(kHost, "/challenge"), "BLOCKED", "a bot check"},
        {"linkedin_999", at(kHost, "/status/999"), "BLOCKED", "a bot check"},
        {"bot_check_after_a_redirect", at(kHost, "/redirect/301/bot/403/mitigated"), "BLOCKED",
         "a bot check: open it in a browser (after redirects to"},
        // ... and what is no bot check stays as it was.
        {"cloudflare_passing_a_503_on", at(kHost, "/bot/503/server/cloudflare"), "SERVER", "503"},
        {"cloudflare_cookie_on_a_503", at(kHost, "/bot/503/cookie/__cf_bm"), "SERVER", "503"},
        {"cloudflare_404", at(kHost, "/bot/404/server/cloudflare"), "GONE", "404"},
        {"ddos_guard_server_on_a_page", at(kHost, "/bot/200/server/ddos-guard"), "OK", "200"},
        {"forbidden_by_another_server", at(kHost, "/bot/403/server/nginx"), "BLOCKED", "403"},
        {"too_many_then_ok", at(kHost, "/once429/1"), "OK", "200"},
        {"too_many_always", at(kHost, "/always429/1"), "BLOCKED", "429 (Retry-After 1)"},
        {"retry_after_past_bound", at(kHost, "/always429/3600"), "BLOCKED", "Retry-After 3600"},
        {"escape_in_a_header", at(kHost, "/always429/%1B%5B2J"), "BLOCKED",
         "(Retry-After \xEF\xBF\xBD[2J)"},
        {"server_error_then_ok", at(kHost, "/once503/a"), "OK", "200"},
        {"server_error", at(kHost, "/status/500"), "SERVER", "500"},
        {"unavailable", at(kHost, "/status/503"), "SERVER", "503"},
        {"other_status", at(kHost, "/status/400"), "OTHER", "400"},
        {"slow_past_timeout", at(kHost, "/slow/4000"), "TIMEOUT", "timed out"},
        {"reset", at(kHost, "/reset"), "RESET", ""},
        {"closed_port", at(kClosedHost, "/"), "REFUSED", ""},
        {"self_signed", "https://" + kTlsHost + "/ok", "TLS", ""},
        {"invalid_name", "http://nowhere.invalid/", "DNS", ""},
        {"www_invalid_name", "www.nowhere.invalid", "DNS", ""},
        {"name_mapped_to_loopback", "http://named.test:8080/ok", "OK", "200"},
        {"www_as_the_window_opens_it", "www.named.test:8080/ok", "OK", "200"},
        {"space_as_star", at(kHost, "/ok?a*b"), "OK", "200"},
        {"endless_headers", at(kHost, "/endless-headers"), "INVALID", "headers over 64 KiB"},
        {"one_megabyte_header", at(kHost, "/huge-header"), "INVALID", "headers over 64 KiB"},
        {"closed_within_the_headers", at(kHost, "/cut-headers"), "RESET", "within the headers"},
        {"malformed_chunk", at(kHost, "/bad-chunk"), "RESET", "chunk"},
        {"ten_gigabyte_body", at(kHost, "/huge-body"), "OK", "200"},
        {"gzip_bomb", at(kHost, "/gzip-bomb"), "OK", "200"},
        {"hundred_megabyte_title", at(kHost, "/huge-title"), "OK", "200"},
        // SUSPECT: a 200 that may not be the page.
        {"parked_after_a_redirect", at(kHost, "/redirect-abs/302/www.sedoparking.com:8080/ok"),
         "SUSPECT", "parked: redirected to a domain-sale host, http://www.sedoparking.com:8080/ok"},
        {"parked_after_a_permanent_redirect",
         at(kHost, "/redirect-abs/301/www.sedoparking.com:8080/ok"), "SUSPECT", "parked"},
        {"domain_sale_page", at(kHost, "/for-sale/en"), "SUSPECT",
         "a domain-sale page: \"Domain Is For Sale\""},
        {"domain_sale_page_in_1251", at(kHost, "/for-sale/ru"), "SUSPECT",
         "a domain-sale page: \"домен продаётся\""},
        {"domain_sale_words_across_tags", at(kHost, "/for-sale/ru-tags"), "SUSPECT",
         "\"Домен ПРОДАЁТСЯ\""},
        {"one_page_for_every_address", "http://one-page.invalid:8080/articles/42", "SUSPECT",
         "the site answers a missing page with this same page"},
        {"every_address_sent_to_the_first_page", "http://home-only.invalid:8080/old/page",
         "SUSPECT",
         "the site answers a missing page with this same page (after redirects to "
         "http://home-only.invalid:8080/)"},
        // ... and what must stay OK: a real page of a site whose missing
        // pages are 404 ("ok" above), a title that merely says "not found",
        // a site's first page, pages of their own under one title, the
        // parking service's own page, the words past the first 64 KiB.
        {"title_saying_not_found", at(kHost, "/titled/not-found"), "OK", "200"},
        {"first_page_of_a_one_page_site", "http://one-page.invalid:8080/", "OK", "200"},
        {"a_page_of_its_own_for_every_address", "http://search.invalid:8080/a/b", "OK", "200"},
        {"one_title_pages_of_their_own", "http://one-title.invalid:8080/item/7", "OK", "200"},
        {"parking_service_linked_itself", "http://www.sedoparking.com:8080/ok", "OK", "200"},
        {"sale_words_past_64_kib", at(kHost, "/for-sale/late"), "OK", "200"},
        {"mail_address", "mailto:someone@example.org", "SKIPPED", "not a web address"},
        {"windows_path", "C:\\Мои*документы\\x.doc", "SKIPPED", "local path"},
        {"posix_path", "/home/user/file.txt", "SKIPPED", "local path"},
        {"ftp_address", "ftp.example.org", "SKIPPED", "FTP"},
    };
}

// One check over a list of every case, run once for the whole table.
class CheckCases : public testing::TestWithParam<CheckCase> {
public:
    static void SetUpTestSuite() {
        if (!onlyLoopback())
            return;
        std::string list;
        for (const CheckCase& c : checkCases())
            list += c.address + " описание " + c.name + "\r\n";
        run_ = new SuiteRun(list, [](std::ostream& out, std::ostream& err) {
            return runCheck(testCheckOptions(), out, err);
        });
    }
    static void TearDownTestSuite() { delete run_; }

protected:
    static inline SuiteRun* run_ = nullptr;
};

TEST_P(CheckCases, ReportsItsStatus) {
    REQUIRE_OWN_NETWORK();
    const std::vector<CheckCase> all = checkCases();
    long long line = 0;
    for (std::size_t i = 0; i < all.size(); ++i)
        if (std::string(all[i].name) == GetParam().name)
            line = static_cast<long long>(i) + 1;
    ASSERT_TRUE(run_->rows.count(line)) << run_->ran.out << run_->ran.err;
    const ReportRow& row = run_->rows.at(line);
    EXPECT_EQ(row.status, GetParam().status) << row.detail;
    EXPECT_NE(row.detail.find(GetParam().detail), std::string::npos) << row.detail;
}

INSTANTIATE_TEST_SUITE_P(Servers, CheckCases, testing::ValuesIn(checkCases()), CaseByName{});

TEST_F(CheckCases, WritesNothingAndSumsUp) {
    REQUIRE_OWN_NETWORK();
    const Ran& ran = run_->ran;
    EXPECT_EQ(ran.status, 1) << ran.err;
    EXPECT_EQ(readBytes("Murvik.txt"), run_->list);
    // The summary is the last line.
    const std::string last = ran.out.substr(ran.out.rfind('\n', ran.out.size() - 2) + 1);
    EXPECT_EQ(last.rfind(std::to_string(checkCases().size()) + " links: ", 0), 0u) << last;
    EXPECT_NE(last.find("4 SKIPPED"), std::string::npos) << last;
    // No progress line when the output is no terminal.
    EXPECT_EQ(ran.err, "");
}

// Limits: at most 2 requests at once per host, 128 in all (the defaults of
// FetchSettings). The servers' gate answers a request of /gate/N once N
// wait at once: every link is OK only when the check asks that many at
// once, and the servers count the most they saw, which is more only when
// it asks more.
class CheckLimits : public ServersTest {};

TEST_F(CheckLimits, AtMostTwoAtOncePerHost) {
    std::string list;
    for (int i = 0; i < 10; ++i)
        list += at(kHost, "/gate/2?" + std::to_string(i)) + "\r\n";
    writeBytes("Murvik.txt", list);
    const Ran ran = captured([](std::ostream& out, std::ostream& err) {
        return runCheck(testCheckOptions(), out, err);
    });
    EXPECT_EQ(ran.status, 0) << ran.out << ran.err;
    EXPECT_EQ(serverStats(kHost)[0], 2);
}

// A host that takes no connection, or refuses it, costs one wait: its
// other links are told so without being asked. Two are asked at once (the
// limit per host), the rest are not.
struct DeadHost {
    const char* name;
    std::string host;
    const char* status;
    const char* detail;
};

class DeadHosts : public ServersTest, public testing::WithParamInterface<DeadHost> {};

TEST_P(DeadHosts, AreAskedOnce) {
    std::string list = at(kHost, "/ok") + "\r\n";
    for (int i = 0; i < 8; ++i)
        list += at(GetParam().host, "/page/" + std::to_string(i)) + "\r\n";
    writeBytes("Murvik.txt", list);
    const Ran ran = captured([](std::ostream& out, std::ostream& err) {
        return runCheck(testCheckOptions(), out, err);
    });
    EXPECT_EQ(ran.status, 1) << ran.err;
    const auto rows = reportRows(ran.out);
    EXPECT_EQ(rows.at(1).status, "OK") << ran.out;
    int toldSo = 0;
    for (long long line = 2; line <= 9; ++line) {
        ASSERT_TRUE(rows.count(line)) << ran.out;
        EXPECT_EQ(rows.at(line).status, GetParam().status) << ran.out;
        toldSo += rows.at(line).detail == GetParam().detail;
    }
    EXPECT_GE(toldSo, 6) << ran.out;
}

INSTANTIATE_TEST_SUITE_P(Check, DeadHosts,
                         testing::Values(DeadHost{"silent", kSilentHost, "TIMEOUT",
                                                  "the host did not answer (not asked again)"},
                                         DeadHost{
                                             "refusing", kClosedHost, "REFUSED",
                                             "the host refused the connection (not asked again)"}),
                         CaseByName{});

// A host is asked again only after a pause: the servers see no request of
// a host's begin sooner after the end of another. Its two at once are
// asked together after the pause, and the gate (/gate/2) holds each until
// the other came, so that neither can end before the other began: an end
// the client could not have seen yet never counts against the pause.
TEST_F(CheckLimits, APauseBetweenTheRequestsToOneHost) {
    const std::string quiet = "127.0.0.11:8080";
    std::string list;
    for (int i = 0; i < 6; ++i)
        list += at(quiet, "/gate/2?" + std::to_string(i)) + "\r\n";
    writeBytes("Murvik.txt", list);
    const limvar::CheckOptions o = testCheckOptions();
    const Ran ran =
        captured([&](std::ostream& out, std::ostream& err) { return runCheck(o, out, err); });
    EXPECT_EQ(ran.status, 0) << ran.out << ran.err;
    EXPECT_EQ(serverStats(quiet)[0], 2);
    int gap = -1;
    std::sscanf(serverPage(quiet, "/stats/gap").c_str(), "%d", &gap);
    EXPECT_GE(gap, o.fetch.hostPauseMs);
}

// The default of requests at once, over twice as many hosts as it needs
// (names under .invalid mapped onto the twenty servers): the gate lets each
// round through once that many wait there.
TEST_F(CheckLimits, AtMostTheDefaultRequestsAtOnce) {
    limvar::CheckOptions o = testCheckOptions();
    const int atOnce = o.fetch.maxRunning;
    o.fetch.totalTimeoutMs = 60000; // each request waits at the gate for the others
    std::string list;
    for (int round = 0; round < 2; ++round)
        for (int h = 0; h < atOnce; ++h) {
            const std::string name = "gate" + std::to_string(h) + ".invalid";
            if (round == 0)
                o.resolve.push_back(name + ":8080:127.0.0." + std::to_string(10 + h % 20));
            list += at(name + ":8080",
                       "/gate/" + std::to_string(atOnce) + "?" + std::to_string(round)) +
                    "\r\n";
        }
    writeBytes("Murvik.txt", list);
    const Ran ran =
        captured([&](std::ostream& out, std::ostream& err) { return runCheck(o, out, err); });
    EXPECT_EQ(ran.status, 0) << ran.out << ran.err;
    EXPECT_EQ(serverStats("127.0.0.10:8080")[1], atOnce);
}

} // namespace

namespace {

// The reports for scripts: the same links in each format.
class CheckFormats : public ServersTest {
protected:
    Ran check(limvar::ReportFormat format) {
        writeBytes("Murvik.txt", at(kHost, "/ok") + " хорошая\r\n" +
                                     at(kHost, "/redirect/301/redirect/308/ok?a,b|c") +
                                     " переехала\r\n" + "mailto:x@y.org\r\n" +
                                     at(kHost, "/status/404") + "\r\n");
        limvar::CheckOptions o = testCheckOptions();
        o.format = format;
        return captured(
            [&](std::ostream& out, std::ostream& err) { return runCheck(o, out, err); });
    }
    const std::string moved = at(kHost, "/redirect/301/redirect/308/ok?a,b|c");
    // The servers' redirects leave the query behind.
    const std::string middle = at(kHost, "/redirect/308/ok");
    const std::string final = at(kHost, "/ok");
};

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> all;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        all.push_back(line);
    }
    return all;
}

TEST_F(CheckFormats, JsonLinesThenASummaryObject) {
    const Ran ran = check(limvar::ReportFormat::Json);
    EXPECT_EQ(ran.status, 1) << ran.err;
    const std::vector<std::string> rows = lines(ran.out);
    ASSERT_EQ(rows.size(), 5u) << ran.out;
    std::map<long long, nlohmann::json> byLine;
    for (std::size_t i = 0; i < 4; ++i) {
        const nlohmann::json row = nlohmann::json::parse(rows[i]);
        byLine[row.at("line").get<long long>()] = row;
    }
    EXPECT_EQ(byLine[1].at("status"), "OK");
    EXPECT_EQ(byLine[1].at("address"), at(kHost, "/ok"));
    EXPECT_EQ(byLine[1].at("chain"), nlohmann::json::array());
    EXPECT_EQ(byLine[2].at("status"), "MOVED");
    EXPECT_EQ(byLine[2].at("final_address"), final);
    EXPECT_EQ(byLine[2].at("chain"),
              nlohmann::json::parse(R"([{"status":301,"address":")" + middle +
                                    R"("},{"status":308,"address":")" + final + R"("}])"));
    EXPECT_EQ(byLine[3].at("status"), "SKIPPED");
    EXPECT_EQ(byLine[4].at("status"), "GONE");
    EXPECT_EQ(byLine[4].at("detail"), "404");
    EXPECT_EQ(nlohmann::json::parse(rows[4]),
              nlohmann::json::parse(
                  R"({"summary":{"links":4,"statuses":{"OK":1,"MOVED":1,"GONE":1,"SKIPPED":1}}})"));
}

TEST_F(CheckFormats, CsvWithAHeaderRow) {
    const Ran ran = check(limvar::ReportFormat::Csv);
    EXPECT_EQ(ran.status, 1) << ran.err;
    const std::vector<std::string> rows = lines(ran.out);
    ASSERT_EQ(rows.size(), 5u) << ran.out;
    EXPECT_EQ(rows[0], "status,line,address,final address,chain,detail");
    EXPECT_EQ(rows[1], "SKIPPED,3,mailto:x@y.org,,,not a web address") << ran.out;
    EXPECT_EQ(rows[3], "MOVED,2,\"" + moved + "\"," + final + ",\"301 -> " + middle + ", 308 -> " +
                           final + "\",\"" + final + " (301 -> " + middle + ", 308 -> " + final +
                           ")\"");
    EXPECT_EQ(rows[4],
              "GONE,4," + at(kHost, "/status/404") + ',' + at(kHost, "/status/404") + ",,404");
}

TEST_F(CheckFormats, MarkdownTableThenTheSummary) {
    const Ran ran = check(limvar::ReportFormat::Markdown);
    EXPECT_EQ(ran.status, 1) << ran.err;
    const std::vector<std::string> rows = lines(ran.out);
    ASSERT_EQ(rows.size(), 8u) << ran.out;
    EXPECT_EQ(rows[0], "| status | line | address | final address | chain | detail |");
    EXPECT_EQ(rows[2].rfind("| SKIPPED | 3 | mailto:x@y.org |", 0), 0u) << rows[2];
    EXPECT_NE(rows[4].find("/ok?a,b\\|c |"), std::string::npos) << rows[4];
    EXPECT_EQ(rows[6], "");
    EXPECT_EQ(rows[7], "4 links: 1 OK, 1 MOVED, 1 GONE, 1 SKIPPED");
}

} // namespace
