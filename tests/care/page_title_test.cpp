// Titles read from the start of a page, the title as a list's description,
// and which addresses are asked at all: no network.
#include "care/page_title.h"
#include "care/title_text.h"
#include "links/codepage.h"
#include "links/web_address.h"
#include "tests/support/case_name.h"

#include <gtest/gtest.h>

using namespace limvar;

namespace {

// One row of the title table: the bytes read from the start of a page, the Content-Type header
// sent with them (empty when none), the title expected, and a piece that the returned reason must
// contain.
struct TitleRead {
    const char* name;
    std::string head;
    const char* contentType;
    const char* title; // UTF-8; empty: none
    const char* reason;
};

class PageTitles : public testing::TestWithParam<TitleRead> {};

TEST_P(PageTitles, AreReadAsABrowserReadsThem) {
    const PageTitle t = pageTitle(GetParam().head, GetParam().contentType);
    EXPECT_EQ(t.title, GetParam().title);
    // An empty expected reason is found at position 0, never npos, so rows with "" check only the
    // title; on failure the whole reason returned is printed.
    EXPECT_NE(t.reason.find(GetParam().reason), std::string::npos) << t.reason;
}

const std::string kKoi8Privet = "\xF0\xD2\xC9\xD7\xC5\xD4"; // "Привет" in KOI8-R
// Used where the header or a meta tag names windows-1251, or where nothing is said; each of those
// rows expects the same title as the KOI8-R bytes give.
const std::string kCp1251Privet = "\xCF\xF0\xE8\xE2\xE5\xF2";

// The rows set an order among the charset sources: a byte-order mark wins over the header, and the
// header wins over a meta tag. A meta tag counts when the header names no charset or an unknown
// one. With nothing said, bytes that are not UTF-8 still give the Cyrillic title. Challenge pages,
// an unended title and UTF-16 give no title but a reason.
INSTANTIATE_TEST_SUITE_P(
    Table, PageTitles,
    testing::Values(
        TitleRead{"plain", "<html><head><title>Example</title>", "text/html", "Example", ""},
        TitleRead{"attributes_and_case", "<TITLE lang=en>Ex</TITLE>", "", "Ex", ""},
        TitleRead{"white_space_folded", "<title>\n  Two\t\r\n words&nbsp; </title>", "",
                  "Two words", ""},
        TitleRead{"entities", "<title>A &amp; B &lt;c&gt; &#8212; &#x41; &quot;q&quot;</title>", "",
                  "A & B <c> — A \"q\"", ""},
        TitleRead{"named_entities_of_bookmark_files_too",
                  "<title>&AMP; &LT;&GT; &QUOT;&laquo;x&raquo;&hellip;</title>", "", "& <> \"«x»…",
                  ""},
        // Only digits make a numeric reference, as in a browser.
        TitleRead{"numeric_reference_with_a_sign", "<title>&#+65; &#x-41; &#65;</title>", "",
                  "&#+65; &#x-41; A", ""},
        // A control, a C1 one too, is white space in a title.
        TitleRead{"c1_control_from_a_reference", "<title>a&#x9B;2Jb&#152;c</title>", "", "a 2Jb c",
                  ""},
        // 0x98 reads as the list reads it, U+0098, a control: white space.
        TitleRead{"cp1251_byte_98",
                  "<title>a\x98"
                  "b " +
                      kCp1251Privet + "</title>",
                  "text/html; charset=windows-1251", "a b Привет", ""},
        TitleRead{"header_over_meta", "<meta charset=utf-8><title>" + kKoi8Privet + "</title>",
                  "text/html; charset=KOI8-R", "Привет", ""},
        TitleRead{"meta_when_the_header_says_nothing",
                  "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=koi8-r\">"
                  "<title>" +
                      kKoi8Privet + "</title>",
                  "text/html", "Привет", ""},
        TitleRead{"bom_over_header", "\xEF\xBB\xBF<title>Привет</title>",
                  "text/html; charset=windows-1251", "Привет", ""},
        TitleRead{"unknown_header_charset_then_meta",
                  "<meta charset='windows-1251'><title>" + kCp1251Privet + "</title>",
                  "text/html; charset=x-unknown", "Привет", ""},
        TitleRead{"nothing_said_not_utf8", "<title>" + kCp1251Privet + "</title>", "", "Привет",
                  ""},
        TitleRead{"og_title_when_no_title",
                  "<meta content=\"Из og\" property=\"og:title\"><title> </title>", "", "Из og",
                  ""},
        TitleRead{"challenge", "<title>Just a moment...</title>", "", "", "a challenge page"},
        TitleRead{"attention_required", "<title>Attention Required! | Cloudflare</title>", "", "",
                  "a challenge page"},
        TitleRead{"unended", "<title>" + std::string(1000, 'a'), "", "",
                  "does not end within what was read"},
        TitleRead{"none", "<html><head></head>", "", "", "no title"},
        TitleRead{"utf16", "\xFF\xFE<\0t\0", "", "", "UTF-16"}),
    CaseByName{});

// A hundred repetitions of a five-letter word and a space make 600 UTF-16 units, so the title must
// be cut, and the cut must fall after a whole word followed by "...".
TEST(PageTitles, ALongTitleIsCutAfterAWord) {
    std::string words;
    for (int i = 0; i < 100; ++i)
        words += "слово ";
    const PageTitle t = pageTitle("<title>" + words + "</title>", "text/html; charset=utf-8");
    ASSERT_TRUE(t.title.ends_with("слово..."));
    // Counted in UTF-16 units, not bytes: each Cyrillic letter is two UTF-8 bytes but one unit,
    // and the +3 allows for the three dots.
    EXPECT_LE(utf8ToUtf16(t.title).size(), kMaxTitleCharacters + 3);
}

TEST(TitleForList, LeavesOutWhatTheCodePageLacksAndCountsIt) {
    const ListText t = titleForList("Zażółć — “Привет” 😀 end");
    // The expected bytes are the same text, with the lacking characters removed, run through
    // utf8ToCp1251, so the dash and the curly quotes must survive the conversion.
    EXPECT_EQ(t.bytes, *utf8ToCp1251("Za — “Привет” end"));
    // ż, ó, ł and ć make four and the emoji one, five in all; each dropped character counts once,
    // whatever its UTF-8 length.
    EXPECT_EQ(t.dropped, 5u); // ż ó ł ć and the emoji
}

// One row: the address as the list holds it, the URL expected to be asked, and the skip reason,
// compared whole rather than as a substring as the titles' reasons are.
struct Address {
    const char* name;
    const char* address; // Windows-1251 where it matters
    const char* url;     // empty: skipped
    const char* reason;
};

class WebAddresses : public testing::TestWithParam<Address> {};

TEST_P(WebAddresses, AreAskedAsTheWindowOpensThem) {
    const WebAddress w = webAddressOf(GetParam().address);
    EXPECT_EQ(w.url, GetParam().url);
    EXPECT_EQ(w.skipReason, GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(
    Table, WebAddresses,
    testing::Values(
        Address{"http", "http://example.org/a", "http://example.org/a", ""},
        Address{"https_any_case", "HTTPS://example.org/", "HTTPS://example.org/", ""},
        Address{"www_as_the_window_opens_it", "www.example.org", "http://www.example.org", ""},
        Address{"star_is_a_space", "http://example.org/a*b", "http://example.org/a%20b", ""},
        Address{"cyrillic_path_as_utf8", "http://example.org/\xEF", "http://example.org/%D0%BF",
                ""},
        Address{"cyrillic_host_kept_for_its_international_form", "http://\xEF.\xF0\xF4/",
                "http://п.рф/", ""},
        Address{"ftp_address", "ftp.example.org", "", "FTP address, not checked"},
        Address{"ftp_scheme", "ftp://example.org", "", "FTP address, not checked"},
        Address{"mail", "mailto:x@example.org", "", "not a web address"},
        Address{"drive_letter", "C:\\dir\\file.txt", "", "local path"},
        Address{"posix_path", "/home/user/file", "", "local path"},
        Address{"https_folder_name_is_a_path", "https:", "", "not a web address"}),
    CaseByName{});

// The host is lowercased, with user info and port dropped. An IPv6 literal keeps its brackets, and
// a query right after the host ends it.
TEST(UrlHost, IsTheUnitOfThePerHostLimit) {
    EXPECT_EQ(urlHost("http://User@Example.ORG:8080/path"), "example.org");
    EXPECT_EQ(urlHost("https://[::1]:443/"), "[::1]");
    EXPECT_EQ(urlHost("http://a.org?x"), "a.org");
}

} // namespace
