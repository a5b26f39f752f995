// `limvar titles` against real servers on loopback, in the test's own
// network namespace: charsets that the header, a byte-order mark and the
// page's meta name (and contradict), og:title, challenge pages, the hostile
// servers; --apply changing only the lines it proposes.
#include "care/titles_run.h"
#include "links/codepage.h"
#include "tests/care/care_net_fixture.h"
#include "tests/support/case_name.h"
#include "tests/support/wine.h"

#include <gtest/gtest.h>

using namespace limvar;

namespace {

struct TitleCase {
    const char* name;
    std::string path;
    const char* status; // TITLE or NO-TITLE
    const char* text;   // the title proposed (UTF-8), or a part of the reason
    // A part of the reason under Wine's WinHTTP, where it differs.
    const char* underWine = nullptr;
};

// A failure names the case.
void PrintTo(const TitleCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<TitleCase> titleCases() {
    return {
        {"plain", "/ok", "TITLE", "OK page"},
        {"after_a_move", "/redirect/301/ok", "TITLE", "OK page"},
        {"utf8_header_over_meta", "/page/utf8", "TITLE", "Привет, мир — UTF-8"},
        {"cp1251_header_over_meta", "/page/cp1251", "TITLE", "Привет, мир в 1251"},
        {"koi8_header_over_meta", "/page/koi8", "TITLE", "Привет из KOI8-R"},
        {"koi8_by_meta_alone", "/page/meta-koi8", "TITLE", "Только meta: KOI8-R"},
        {"iso_8859_5_header_over_meta", "/page/cyrillic", "TITLE", "Кириллица в ISO-8859-5"},
        {"bom_over_header", "/page/bom", "TITLE", "С меткой порядка байтов"},
        {"latin2_letters_the_list_lacks", "/page/latin2", "TITLE", "Za"},
        {"og_title", "/og", "TITLE", "Только & og:title"},
        {"challenge_page", "/challenge", "NO-TITLE", "a challenge page: Just a moment..."},
        {"gone", "/status/404", "NO-TITLE", "GONE 404"},
        {"ten_gigabyte_body", "/huge-body", "NO-TITLE", "no title"},
        {"hundred_megabyte_title", "/huge-title", "NO-TITLE",
         "the title does not end within what was read"},
        {"endless_headers", "/endless-headers", "NO-TITLE", "INVALID headers over 64 KiB"},
        {"one_megabyte_header", "/huge-header", "NO-TITLE", "INVALID headers over 64 KiB"},
        {"closed_within_the_headers", "/cut-headers", "NO-TITLE", "RESET"},
        {"malformed_chunk", "/bad-chunk", "NO-TITLE", "RESET"},
        // Wine's WinHTTP does not undo a content encoding: the bound counts
        // the compressed bytes, and the reason says so.
        {"gzip_bomb", "/gzip-bomb", "NO-TITLE", "no title",
         "no title: the page came compressed (gzip), which this system's web client does not "
         "undo; 256 KiB of compressed bytes read"},
        {"ten_thousand_redirects", "/chain/0", "NO-TITLE", "LOOP more than 10 redirects"},
    };
}

class TitleCases : public testing::TestWithParam<TitleCase> {
public:
    static void SetUpTestSuite() {
        if (!onlyLoopback())
            return;
        std::string list = "C:\\local.txt\r\nhttp://127.0.0.2:8080/ok already described\r\n";
        for (const TitleCase& c : titleCases())
            list += "http://" + kHost + c.path + "\r\n";
        TitlesOptions options;
        options.fetch = testCheckOptions().fetch;
        run_ = new SuiteRun(list, [&](std::ostream& out, std::ostream& err) {
            return runTitles(options, out, err);
        });
        maxResidentKiB_ = peakResidentKiB();
    }
    static void TearDownTestSuite() { delete run_; }

protected:
    static inline SuiteRun* run_ = nullptr;
    static inline long maxResidentKiB_ = 0;
};

long long lineOf(const char* name) {
    const std::vector<TitleCase> all = titleCases();
    for (std::size_t i = 0; i < all.size(); ++i)
        if (std::string(all[i].name) == name)
            return static_cast<long long>(i) + 3;
    return 0;
}

TEST_P(TitleCases, ProposesTheTitleOrSaysWhyNot) {
    REQUIRE_OWN_NETWORK();
    const long long line = lineOf(GetParam().name);
    ASSERT_TRUE(run_->rows.count(line)) << run_->ran.out << run_->ran.err;
    const ReportRow& row = run_->rows.at(line);
    EXPECT_EQ(row.status, GetParam().status) << row.detail;
    const std::string text =
        underWine() && GetParam().underWine ? GetParam().underWine : GetParam().text;
    if (std::string(GetParam().status) == "TITLE" &&
        std::string(GetParam().name) != "latin2_letters_the_list_lacks")
        EXPECT_EQ(row.detail, text);
    else
        EXPECT_NE(row.detail.find(text), std::string::npos) << "the reason: " << row.detail;
}

INSTANTIATE_TEST_SUITE_P(Servers, TitleCases, testing::ValuesIn(titleCases()), CaseByName{});

TEST_F(TitleCases, OnlyAddressesAloneAndNothingWritten) {
    REQUIRE_OWN_NETWORK();
    EXPECT_FALSE(run_->rows.count(1)); // a local path
    EXPECT_FALSE(run_->rows.count(2)); // a line with its description
    EXPECT_EQ(readBytes("Murvik.txt"), run_->list);
    EXPECT_EQ(run_->ran.status, 1);
    // The characters of a title the code page lacks are counted, never "?".
    EXPECT_NE(run_->ran.out.find("characters the list cannot hold left out"), std::string::npos);
    EXPECT_EQ(run_->rows.at(lineOf("latin2_letters_the_list_lacks")).detail.find('?'),
              std::string::npos);
}

TEST_F(TitleCases, HostileServersCostBoundedMemory) {
    REQUIRE_OWN_NETWORK();
    // A 10 GB body, a 100 MB title, a gzip bomb, endless headers: each read
    // stops at 256 KiB (or 64 KiB of headers).
    EXPECT_LT(maxResidentKiB_, 200 * 1024);
}

TEST(TitlesApply, WritesTheProposedLinesAndKeepsEveryOtherByte) {
    REQUIRE_OWN_NETWORK();
    TempDir dir;
    LoopbackServers servers(dir.path().string(), kTlsHost, plainServers());
    const std::string ok = "http://" + kHost + "/ok";
    const std::string cp1251 = "http://" + kHost + "/page/cp1251";
    const std::string before = "\xEF\xBB\xBFпервая строка\r\n" + ok + "\r\n" + "http://" + kHost +
                               "/status/404\r\n" + "bare\nLF\t\r" + cp1251 + "\r\n" + "http://" +
                               kHost + "/huge-title\r\n" + ok;
    writeBytes("Murvik.txt", before);
    int copies = 0;
    TitlesOptions options;
    options.fetch = testCheckOptions().fetch;
    options.apply = true;
    options.beforeChange = [&] { ++copies; };
    const Ran ran = captured(
        [&](std::ostream& out, std::ostream& err) { return runTitles(options, out, err); });
    EXPECT_EQ(ran.status, 1) << ran.out << ran.err;
    EXPECT_EQ(copies, 1);
    EXPECT_NE(ran.out.find("wrote 3 titles"), std::string::npos) << ran.out;
    const std::string title1251 = *utf8ToCp1251(" Привет, мир в 1251");
    const std::string after = "\xEF\xBB\xBFпервая строка\r\n" + ok + " OK page\r\n" + "http://" +
                              kHost + "/status/404\r\n" + "bare\nLF\t\r" + cp1251 + title1251 +
                              "\r\n" + "http://" + kHost + "/huge-title\r\n" + ok + " OK page";
    EXPECT_EQ(readBytes("Murvik.txt"), after);
}

// A line that another program changed between the answers and the change
// keeps no title: the command did not do all it was asked, and says so in
// its status, as for an address that got no title.
TEST(TitlesApply, ALineChangedMeanwhileMakesTheStatus1) {
    REQUIRE_OWN_NETWORK();
    TempDir dir;
    LoopbackServers servers(dir.path().string(), kTlsHost, plainServers());
    const std::string ok = "http://" + kHost + "/ok";
    const std::string other = "http://" + kHost + "/og";
    writeBytes("Murvik.txt", ok + "\r\n" + other + "\r\n");
    const std::string meanwhile = ok + "\r\n" + other + " described meanwhile\r\n";
    TitlesOptions options;
    options.fetch = testCheckOptions().fetch;
    options.apply = true;
    options.beforeChange = [&] { writeBytes("Murvik.txt", meanwhile); };
    const Ran ran = captured(
        [&](std::ostream& out, std::ostream& err) { return runTitles(options, out, err); });
    EXPECT_NE(ran.out.find("2 addresses alone: 2 with a title, 0 without\n"), std::string::npos)
        << ran.out;
    EXPECT_NE(ran.out.find("wrote 1 title; 1 lines had changed meanwhile and stay\n"),
              std::string::npos)
        << ran.out;
    EXPECT_EQ(ran.status, 1) << ran.out << ran.err;
    EXPECT_EQ(readBytes("Murvik.txt"), ok + " OK page\r\n" + other + " described meanwhile\r\n");
}

} // namespace
