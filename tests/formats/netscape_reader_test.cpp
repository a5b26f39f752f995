// The browsers' bookmark file (formats/netscape_reader) read directly: each
// exporter's fixture, the charsets a file may name, and hostile files (cut
// short, a NUL byte, nested too deep, a field or an attribute of megabytes).
#include "formats/netscape_reader.h"
#include "tests/formats/read_bookmarks.h"
#include "tests/support/case_name.h"

#include <gtest/gtest.h>

using namespace limvar;

namespace {

Read readNetscape(std::string_view data) {
    // Each test hands raw file bytes in and gets back the rows, counts and error as a Read.
    return readWith(readNetscapeFile, data);
}

// One exporter's fixture: the rows it must give in file order, and how many bookmarks the reader
// counts as skipped.
struct FileCase {
    const char* name;
    std::string fixture;
    std::vector<std::string> rows; // address | title | folder | note
    std::size_t skipped;
};

void PrintTo(const FileCase& c, std::ostream* os) {
    *os << c.name;
}

class NetscapeFiles : public testing::TestWithParam<FileCase> {};

TEST_P(NetscapeFiles, YieldTheirBookmarksInFileOrder) {
    const std::string data = fixtureBytes(GetParam().fixture);
    // A missing or empty fixture stops the test here with its path, instead of failing later as a
    // bookmark file with no rows.
    ASSERT_FALSE(data.empty()) << fixturePath(GetParam().fixture);
    EXPECT_TRUE(looksLikeNetscapeFile(data));
    const Read read = readNetscape(data);
    EXPECT_EQ(read.error, "");
    EXPECT_EQ(read.rows, GetParam().rows);
    EXPECT_EQ(read.counts.skipped, GetParam().skipped);
}

// The cases cover these rules. Entities are decoded. A description fills the note column. A '<'
// that starts no tag stays text in the title and the note. Anchors with no closing </A> still give
// one row each. The two charset cases are decoded by the charset their meta names.
INSTANTIATE_TEST_SUITE_P(
    Exporters, NetscapeFiles,
    testing::Values(
        FileCase{"firefox",
                 "bookmarks/firefox.html",
                 {"https://www.mozilla.org/ru/firefox/ | Firefox & друзья | Bookmarks Toolbar | "
                  "Браузер <свободный>",
                  "https://café.example/menü?q=a b | Café — naïve “quotes” |  | "},
                 2},
        FileCase{"chromium",
                 "bookmarks/chromium.html",
                 {"https://ya.ru/ | Яндекс | Панель закладок | ",
                  "https://lenta.ru/?a=1&b=2 | Лента | Панель закладок/Новости | ",
                  "https://example.org/ | Example №1 ☺ |  | "},
                 0},
        FileCase{"edge",
                 "bookmarks/edge.html",
                 {"https://www.bing.com/ | Bing | Favorites bar | ",
                  "https://learn.microsoft.com/ | Learn | Other favorites | "},
                 0},
        FileCase{"safari",
                 "bookmarks/safari.html",
                 {"https://www.apple.com/ru/ | Apple | Favorites | ",
                  "https://www.icloud.com/ | iCloud | Favorites | ",
                  "https://webkit.org/blog/ | WebKit | Reading List | "},
                 0},
        FileCase{"internet_explorer",
                 "bookmarks/ie.htm",
                 {"http://go.microsoft.com/fwlink/?LinkId=69157 | Рекомендуемые узлы | Ссылки | ",
                  "http://www.msn.com/ | MSN |  | "},
                 0},
        FileCase{"google",
                 "bookmarks/google.html",
                 {"https://news.google.com/ | Google News | Labels | news, every day",
                  "https://maps.google.com/ | Maps |  | "},
                 0},
        FileCase{"a_lone_less_than_is_text",
                 "bookmarks/unescaped_lt.html",
                 {"https://cppreference.com/ | a < b, <vector> & co |  | if x < 3 then <b>bold</b>",
                  "https://example.net/ | next |  | "},
                 0},
        FileCase{"titles_left_open",
                 "bookmarks/unclosed_a.html",
                 {"https://one.example/ | Один |  | ", "https://two.example/ | Два |  | ",
                  "https://three.example/ | Три | Папка | описание",
                  "https://four.example/ | Четыре | Папка | ",
                  "https://five.example/ | Пять | Папка | ",
                  "https://six.example/ | Шесть | Папка | ", "https://seven.example/ | Семь |  | "},
                 0},
        FileCase{"windows_1251_named_in_its_meta",
                 "formats/windows1251.html",
                 {"https://ya.ru/?q=привет | Привет & № | Папка | "},
                 0},
        FileCase{"koi8_r_named_in_its_meta",
                 "formats/koi8r.html",
                 {"https://a.example/ | Привет |  | "},
                 0}),
    CaseByName{});

// Files that are no bookmark file a reader takes: the error says what and
// on which line, and nothing of the file is taken.
const std::string kHead = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n";

std::string nested(std::size_t depth) {
    std::string data = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n";
    for (std::size_t i = 0; i < depth; ++i)
        data += "<DT><H3>f</H3>\n<DL><p>\n";
    data += "<DT><A HREF=\"https://deep.example/\">deep</A>\n";
    for (std::size_t i = 0; i < depth; ++i)
        data += "</DL><p>\n";
    return data;
}

class NetscapeHostile : public testing::TestWithParam<Refused> {};

TEST_P(NetscapeHostile, AreRefusedSayingWhy) {
    const Read read = readNetscape(GetParam().data);
    // The whole error must match, line number included.
    EXPECT_EQ(read.error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Files, NetscapeHostile,
    testing::Values(
        Refused{"cut_in_a_tag", fixtureBytes("formats/cut_in_a_tag.html"),
                "line 5: a tag is never closed"},
        Refused{"cut_in_a_quote", fixtureBytes("formats/cut_in_a_quote.html"),
                "line 4: a quoted attribute is never closed"},
        Refused{"cut_in_a_comment", fixtureBytes("formats/cut_in_a_comment.html"),
                "line 4: a comment is never closed"},
        Refused{"nul_byte", fixtureBytes("formats/nul_byte.html"),
                "line 4: a NUL byte: this is no bookmark file"},
        Refused{"claims_a_charset_never_heard_of",
                "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<META HTTP-EQUIV=\"Content-Type\" "
                "CONTENT=\"text/html; charset=x-never-heard-of\">\n<DL><p>\n"
                "<DT><A HREF=\"https://a.example/\">a</A>\n",
                "the file's charset x-never-heard-of is not known"},
        Refused{"claims_utf8_holds_windows_1251",
                fixtureBytes("formats/claims_utf8_holds_1251.html"),
                "line 5: a byte that is no UTF-8 (the file's charset is UTF-8)"},
        Refused{"nested_257_deep", nested(257), "line 515: folders nested more than 256 deep"},
        Refused{"address_over_a_megabyte",
                kHead + "<DT><A HREF=\"https://a.example/" + std::string(kMaxFieldBytes, 'a') +
                    "\">A</A>\n",
                "line 3: more than 1 MiB in one address, title or description"},
        Refused{"title_over_a_megabyte",
                kHead + "<DT><A HREF=\"https://a.example/\">" +
                    std::string(kMaxFieldBytes + 1, 't') + "</A>\n",
                "line 3: more than 1 MiB in one address, title or description"},
        Refused{"description_over_a_megabyte",
                kHead + "<DT><A HREF=\"https://a.example/\">A</A>\n<DD>" +
                    std::string(kMaxFieldBytes + 1, 'd') + "\n",
                "line 4: more than 1 MiB in one address, title or description"}),
    CaseByName{});

// The limits are the most a reader takes, not less.
TEST(NetscapeLimits, TakeAFileUpToThem) {
    // 256 nested folders are read, so the depth limit is inclusive. The folder column is "f"
    // joined 256 times by "/".
    const Read deep = readNetscape(nested(256));
    EXPECT_EQ(deep.error, "");
    ASSERT_EQ(deep.rows.size(), 1u);
    std::string folders = "f";
    for (int i = 1; i < 256; ++i)
        folders += "/f";
    EXPECT_EQ(deep.rows[0], "https://deep.example/ | deep | " + folders + " | ");

    const std::string address = "https://a.example/" + std::string(kMaxFieldBytes - 18, 'a');
    const Read big = readNetscape(kHead + "<DT><A HREF=\"" + address + "\">A</A>\n");
    EXPECT_EQ(big.error, "");
    EXPECT_EQ(big.rows, std::vector<std::string>{address + " | A |  | "});
}

// An attribute no field is made of (an icon of megabytes, as Firefox
// writes them) is passed over, however large.
TEST(NetscapeAttributes, AHugeIconIsPassedOver) {
    // 3 << 20 bytes is 3 MiB, over the field limit. ICON is no field, so there is no error, and
    // the anchor's title after it is still read.
    const Read read =
        readNetscape(kHead + "<DT><A HREF=\"https://a.example/\" ICON=\"data:image/png;base64," +
                     std::string(std::size_t{3} << 20, 'Q') +
                     "\" ADD_DATE=\"1700000000\">Иконка</A>\n</DL><p>\n");
    EXPECT_EQ(read.error, "");
    EXPECT_EQ(read.rows, std::vector<std::string>{"https://a.example/ | Иконка |  | "});
}

// A byte-order mark is skipped; a file without its DOCTYPE is one still
// when it has a <DL> near its start; tags in any case.
TEST(NetscapeHead, AMarkAndNoDoctypeAndSmallLetters) {
    // EF BB BF is the UTF-8 byte-order mark. The href is in single quotes, and &amp; in the DD
    // must come out as "&".
    const std::string data = "\xEF\xBB\xBF<html><body><dl><dt><a href='https://a.example/'>"
                             "a</a><dd>note &amp; more</dl>";
    EXPECT_TRUE(looksLikeNetscapeFile(data));
    // Text holding an address but no DL or DOCTYPE is not taken as a bookmark file.
    EXPECT_FALSE(looksLikeNetscapeFile("just text with https://a.example/"));
    const Read read = readNetscape(data);
    EXPECT_EQ(read.error, "");
    EXPECT_EQ(read.rows, std::vector<std::string>{"https://a.example/ | a |  | note & more"});
}

} // namespace
