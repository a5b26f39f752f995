// The bookmark file of `limvar export` (formats/netscape_writer) read back by
// the reader: every line comes back byte for byte, a bookmark a person
// changed in the file comes back as a bookmark, and what a browser is given
// for a line.
#include "formats/netscape_reader.h"
#include "formats/netscape_writer.h"
#include "links/codepage.h"
#include "tests/formats/read_bookmarks.h"
#include "tests/support/case_name.h"

#include <gtest/gtest.h>

using namespace limvar;

namespace {

std::string cp1251(std::string_view utf8) {
    return utf8ToCp1251(utf8).value();
}

std::string fileOf(const std::vector<std::string>& lines) {
    std::string file = netscapeHead();
    for (const std::string& line : lines) {
        const std::optional<std::string> entry = netscapeEntry(line, browserBookmark(line));
        EXPECT_TRUE(entry) << line;
        file += entry.value_or("");
    }
    return file + netscapeTail();
}

std::vector<Bookmark> readBack(const std::string& file) {
    std::vector<Bookmark> all;
    ReadCounts counts;
    readNetscapeFile(
        file, [&](const Bookmark& b) { all.push_back(b); }, counts);
    return all;
}

struct LineCase {
    const char* name;
    std::string line; // Windows-1251
};

void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}

std::string everyByteFrom0x20() {
    std::string bytes;
    for (int b = 0x20; b <= 0xFF; ++b)
        bytes += static_cast<char>(b);
    return bytes;
}

class RoundTrip : public testing::TestWithParam<LineCase> {};

TEST_P(RoundTrip, GivesTheLineBackByteForByte) {
    const std::vector<Bookmark> back = readBack(fileOf({GetParam().line}));
    ASSERT_EQ(back.size(), 1u);
    ASSERT_TRUE(back[0].line);
    EXPECT_EQ(*back[0].line, GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, RoundTrip,
    testing::Values(
        LineCase{"address_and_description", cp1251("http://ya.ru/ Яндекс — поиск")},
        LineCase{"address_alone", "http://a.example/"},
        LineCase{"www_address", cp1251("www.lenta.ru Лента")},
        LineCase{"windows_path_with_stars", cp1251("C:\\Мои*документы\\отчёт.doc отчёт")},
        LineCase{"unc_path", "\\\\server\\share\\file.txt file"},
        LineCase{"posix_path", "/home/user/100%.txt a#b?c"},
        LineCase{"no_scheme_at_all", "just words"},
        LineCase{"every_byte_from_0x20_in_the_description",
                 "http://a.example/ " + everyByteFrom0x20()},
        LineCase{"every_byte_from_0x21_in_the_address", everyByteFrom0x20().substr(1)},
        LineCase{"control_bytes", "http://a.example/\x01\x7F x\ty\x98z\x1B[2J"},
        LineCase{"markup_and_entities", "http://a.example/?a=1&b=<2> \"q\" &amp; <b>&lt;"},
        LineCase{"percent_signs", "http://a.example/%41%zz %41 100%"},
        LineCase{"a_bare_lf_inside", "http://a.example/ one\ntwo"},
        LineCase{"leading_space", " starts with a space"}),
    CaseByName{});

// All lines of one file come back in order.
TEST(RoundTripFile, KeepsTheLinesInOrder) {
    const std::vector<std::string> lines = {"http://1.example/ один", "www.2.example", "C:\\3.txt",
                                            "http://4.example/ four"};
    std::vector<std::string> written;
    for (const std::string& l : lines)
        written.push_back(cp1251(l));
    std::vector<std::string> back;
    for (const Bookmark& b : readBack(fileOf(written)))
        back.push_back(b.line.value_or("(none)"));
    EXPECT_EQ(back, written);
}

// A bookmark a person changed in the exported file is read as any other:
// the address and title as the file now has them, and no line.
TEST(RoundTripFile, AnEditedBookmarkIsReadAsItNowIs) {
    std::string file = fileOf({cp1251("http://a.example/ Старое")});
    const std::string old = ">Старое</A>";
    file.replace(file.find(old), old.size(), ">Новое</A>");
    const std::vector<Bookmark> back = readBack(file);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(rowOf(back[0]), "http://a.example/ | Новое |  | ");

    std::string moved = fileOf({"http://b.example/ B"});
    moved.replace(moved.find("<DT>"), 4, "<DT><H3>Folder</H3><DL><p><DT>");
    const std::vector<Bookmark> inFolder = readBack(moved + "</DL>");
    ASSERT_EQ(inFolder.size(), 1u);
    EXPECT_EQ(rowOf(inFolder[0]), "http://b.example/ | B | Folder | ");
}

// The file's line attribute that is no line of a list (a CR, a NUL, text
// outside Windows-1251, a broken escape) is no line: the bookmark is read
// as the file shows it.
TEST(RoundTripFile, ALineAttributeThatIsNoLineIsPassedOver) {
    for (const char* attribute : {"a%0Db", "a%00b", "a%zzb", "日本", ""}) {
        const std::string file = netscapeHead() + "<DT><A HREF=\"http://c.example/\" " +
                                 std::string(kLineAttribute) + "=\"" + attribute + "\">C</A>\n" +
                                 netscapeTail();
        const std::vector<Bookmark> back = readBack(file);
        ASSERT_EQ(back.size(), 1u) << attribute;
        EXPECT_EQ(rowOf(back[0]), "http://c.example/ | C |  | ") << attribute;
    }
}

struct ShownCase {
    const char* name;
    std::string line; // UTF-8 here, Windows-1251 to browserBookmark
    const char* address;
    const char* title;
    bool schemeGiven;
    bool controls;
    bool noAddress;
};

void PrintTo(const ShownCase& c, std::ostream* os) {
    *os << c.name;
}

class BrowsersGet : public testing::TestWithParam<ShownCase> {};

TEST_P(BrowsersGet, TheAddressTheWindowWouldOpen) {
    const BrowserBookmark b = browserBookmark(cp1251(GetParam().line));
    EXPECT_EQ(b.address, GetParam().address);
    EXPECT_EQ(b.title, GetParam().title);
    EXPECT_EQ(b.schemeGiven, GetParam().schemeGiven);
    EXPECT_EQ(b.controls, GetParam().controls);
    EXPECT_EQ(b.noAddress, GetParam().noAddress);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, BrowsersGet,
    testing::Values(
        ShownCase{"http", "http://a.example/x*y Мой сайт", "http://a.example/x y", "Мой сайт",
                  false, false, false},
        ShownCase{"www", "www.ya.ru Яндекс", "http://www.ya.ru", "Яндекс", true, false, false},
        ShownCase{"ftp", "ftp.example.org", "ftp://ftp.example.org", "", true, false, false},
        ShownCase{"drive_path", "C:\\Мои*документы\\100%.doc",
                  "file:///C:/Мои документы/100%25.doc", "", true, false, false},
        ShownCase{"unc_path", "\\\\srv\\share#1", "file://srv/share%231", "", true, false, false},
        ShownCase{"posix_path", "/home/a?b", "file:///home/a%3Fb", "", true, false, false},
        ShownCase{"mailto", "mailto:x@y.org письмо", "mailto:x@y.org", "письмо", false, false,
                  false},
        ShownCase{"no_address", "просто слова", "просто", "слова", false, false, true},
        ShownCase{"control_characters", "http://a.example/\x01 a\tb", "http://a.example/%01", "a b",
                  false, true, false}),
    CaseByName{});

// A line whose bookmark would hold more in one field than a reader takes is
// left out of the file.
TEST(NetscapeEntry, NoneForALineTooLargeToReadBack) {
    const std::string line = "http://a.example/ " + std::string(kMaxFieldBytes, 'x');
    EXPECT_FALSE(netscapeEntry(line, browserBookmark(line)));
    const std::string fits = "http://a.example/ " + std::string(kMaxFieldBytes / 2, 'x');
    EXPECT_TRUE(netscapeEntry(fits, browserBookmark(fits)));
}

} // namespace
