// Plain text and Markdown (formats/text_reader) read directly: the addresses
// found on a line and the title each gets, and the files refused.
#include "formats/text_reader.h"
#include "tests/formats/read_bookmarks.h"
#include "tests/support/case_name.h"

#include <gtest/gtest.h>

using namespace limvar;

namespace {

// Runs readTextFile through readWith, so each case gets back both the rows handed on and the
// FormatError text in one Read. A case that expects success can then check that the error is
// empty.
Read readText(std::string_view data) {
    return readWith(readTextFile, data);
}

// The expected rows show how titles are built. Every address found on a line gets the same title:
// that line with its addresses taken out. The www and Foo_(bar) rows share one title for this
// reason. Folder and note stay empty.
TEST(TextFile, TheNotesFixture) {
    const Read read = readText(fixtureBytes("bookmarks/notes.md"));
    EXPECT_EQ(read.error, "");
    EXPECT_EQ(read.rows, (std::vector<std::string>{
                             "https://github.com/limvar/limvar | Лимварь на GitHub |  | ",
                             "https://example.com/page | See . It is good. |  | ",
                             "www.example.org/path | Plain , and (). |  | ",
                             "https://wiki.example/Foo_(bar) | Plain , and (). |  | "}));
}

// One input line and the rows it must yield. The name only labels the case in test output, through
// PrintTo.
struct LineCase {
    const char* name;
    std::string line;
    std::vector<std::string> rows;
};

void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}

class TextLines : public testing::TestWithParam<LineCase> {};

// The line is read as a whole file. This lets the cr_lf case check that each CR LF ends a line and
// that neither byte reaches a title.
TEST_P(TextLines, YieldTheirAddresses) {
    const Read read = readText(GetParam().line);
    EXPECT_EQ(read.error, "");
    EXPECT_EQ(read.rows, GetParam().rows);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, TextLines,
    testing::Values(LineCase{"bare_address_titled_by_its_line",
                             "Новости: https://lenta.ru/ каждый день",
                             {"https://lenta.ru/ | Новости: каждый день |  | "}},
                    LineCase{"markdown_link",
                             "* [Лента](https://lenta.ru/news) и ещё",
                             {"https://lenta.ru/news | Лента |  | "}},
                    LineCase{"two_addresses_one_line",
                             "a https://a.example/, b ftp://b.example/file.",
                             {"https://a.example/ | a , b . |  | ",
                              "ftp://b.example/file | a , b . |  | "}},
                    LineCase{"mailto_and_www",
                             "mailto:x@y.org or www.y.org",
                             {"mailto:x@y.org | or |  | ", "www.y.org | or |  | "}},
                    LineCase{"ends_at_a_quote_or_angle",
                             "<https://a.example/x>\"q\"",
                             {"https://a.example/x | <>\"q\" |  | "}},
                    LineCase{"a_word_ending_in_www_is_none", "awww.example.org http:/x", {}},
                    LineCase{"cr_lf_line_ends",
                             "one https://1.example/\r\ntwo https://2.example/\r\n",
                             {"https://1.example/ | one |  | ", "https://2.example/ | two |  | "}}),
    CaseByName{});

class TextHostile : public testing::TestWithParam<Refused> {};

TEST_P(TextHostile, AreRefusedSayingWhy) {
    const Read read = readText(GetParam().data);
    EXPECT_EQ(read.error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Files, TextHostile,
    testing::Values(Refused{"nul_byte", fixtureBytes("formats/text_nul.txt"),
                            "a NUL byte: this is no text file"},
                    Refused{"windows_1251_line", fixtureBytes("formats/text_1251_line.md"),
                            "line 3: a byte that is no UTF-8"},
                    Refused{"line_over_a_megabyte",
                            "ok https://a.example/\n" + std::string(kMaxFieldBytes + 1, 'x') + "\n",
                            "line 2: longer than 1 MiB"}),
    CaseByName{});

} // namespace
