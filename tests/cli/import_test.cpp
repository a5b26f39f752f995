// import, export and merge: the browsers' files as they write them, the
// list after, hostile sources that change nothing, the round trip.
#include "cli_test.h"
#include "links/codepage.h"
#include "tests/support/case_name.h"
#include "tests/support/temp_dir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <tuple>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

const std::string kFixtures = LIMVAR_FIXTURES;

// A sample file, the lines it must add in order, and words the import's report must contain.
struct SourceCase {
    std::string fixture;
    std::vector<std::string> lines; // UTF-8
    std::string report;             // part of what import says
};

class ImportSource : public ::testing::TestWithParam<SourceCase> {
protected:
    TempDir dir;
};

// The list holds one line before the import. That shows both that new lines go after it and that
// the dated copy keeps the list as it was.
TEST_P(ImportSource, AddsItsBookmarksInOrderAfterTheListsLines) {
    writeBytes("Murvik.txt", "old line\r\n");
    const CliRun run = runCli({"import", kFixtures + "/" + GetParam().fixture});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readBytes("Murvik.txt"), "old line\r\n" + cp1251Lines(GetParam().lines));
    EXPECT_NE(run.out.find(GetParam().report), std::string::npos) << run.out;
    // The dated copy, made before the change, holds the list before it.
    std::size_t copies = 0;
    // The temporary folder starts empty, so anything but the list is the copy made by this import;
    // exactly one must exist.
    for (const std::string& name : folderEntries())
        if (name != "Murvik.txt") {
            ++copies;
            EXPECT_EQ(readBytes(name), "old line\r\n");
        }
    EXPECT_EQ(copies, 1u);
    // A second import finds nothing new and changes nothing.
    const CliRun again = runCli({"import", kFixtures + "/" + GetParam().fixture});
    // Every bookmark is already in the list, so the import gives 1 and adds no second copy of any
    // line.
    EXPECT_EQ(again.status, 1);
    EXPECT_EQ(readBytes("Murvik.txt"), "old line\r\n" + cp1251Lines(GetParam().lines));
}

// Each expected line is the address, then the title, then the folder path in brackets with nested
// folders joined by /, then any description. A bookmark outside any folder has no brackets. The
// reports count what was skipped or dropped.
INSTANTIATE_TEST_SUITE_P(
    Exporters, ImportSource,
    ::testing::Values(
        SourceCase{"firefox.html",
                   {"https://www.mozilla.org/ru/firefox/ Firefox & друзья [Bookmarks Toolbar] "
                    "Браузер <свободный>",
                    "https://xn--caf-dma.example/men%C3%BC?q=a*b Cafe — naive “quotes”"},
                   "2 skipped"},
        SourceCase{"chromium.html",
                   {"https://ya.ru/ Яндекс [Панель закладок]",
                    "https://lenta.ru/?a=1&b=2 Лента [Панель закладок/Новости]",
                    "https://example.org/ Example №1 "},
                   "1 description characters dropped"},
        SourceCase{"edge.html",
                   {"https://www.bing.com/ Bing [Favorites bar]",
                    "https://learn.microsoft.com/ Learn [Other favorites]"},
                   "Imported 2 new lines"},
        SourceCase{"safari.html",
                   {"https://www.apple.com/ru/ Apple [Favorites]",
                    "https://www.icloud.com/ iCloud [Favorites]",
                    "https://webkit.org/blog/ WebKit [Reading List]"},
                   "Imported 3 new lines"},
        SourceCase{"ie.htm",
                   {"http://go.microsoft.com/fwlink/?LinkId=69157 Рекомендуемые узлы [Ссылки]",
                    "http://www.msn.com/ MSN"},
                   "Imported 2 new lines"},
        SourceCase{"google.html",
                   {"https://news.google.com/ Google News [Labels] news, every day",
                    "https://maps.google.com/ Maps"},
                   "Imported 2 new lines"},
        SourceCase{"unescaped_lt.html",
                   {"https://cppreference.com/ a < b, <vector> & co if x < 3 then <b>bold</b>",
                    "https://example.net/ next"},
                   "Imported 2 new lines"},
        // Titles left open (a hand-edited file): each ends at the next tag
        // no title holds, and the bookmark after it arrives.
        SourceCase{"unclosed_a.html",
                   {"https://one.example/ Один", "https://two.example/ Два",
                    "https://three.example/ Три [Папка] описание",
                    "https://four.example/ Четыре [Папка]", "https://five.example/ Пять [Папка]",
                    "https://six.example/ Шесть [Папка]", "https://seven.example/ Семь"},
                   "Imported 7 new lines"},
        // A file in the charset its META line names, read as a page in it
        // is; the entities are those of pages too.
        SourceCase{"koi8r.html",
                   {"https://lenta.invalid/ Лента: всё за день [Новости]",
                    "https://ya.invalid/ «Ёлка» — щи"},
                   "Imported 2 new lines"},
        SourceCase{"cp866.html",
                   {"ftp://files.invalid/pub/ Архив №1 [Файлы]", "http://bbs.invalid/ Ёж и ёлка …"},
                   "Imported 2 new lines"},
        SourceCase{"Bookmarks",
                   {"https://habr.com/ru/ Хабр [Панель закладок]",
                    "https://doc.rust-lang.org/ Rust – docs [Панель закладок/Dev]"},
                   "1 skipped"},
        SourceCase{"notes.md",
                   {"https://github.com/limvar/limvar Лимварь на GitHub",
                    "https://example.com/page See . It is good.",
                    "www.example.org/path Plain , and ().",
                    "https://wiki.example/Foo_(bar) Plain , and ()."},
                   "Imported 4 new lines"}),
    [](const auto& info) { return caseName(info.param.fixture); });

// Name order puts MSN.url before the Ссылки folder and a.URL before Яндекс.url. The title is the
// file name without its extension, which is matched in any case, and the folder becomes [Ссылки].
// desktop.ini, which is no .url file, adds nothing. The address comes from [InternetShortcut], not
// from BASEURL in [DEFAULT].
TEST(ImportFavorites, AFolderOfUrlFilesIsWalkedInNameOrder) {
    TempDir dir;
    std::filesystem::create_directories(fsPath("Favorites/Ссылки"));
    writeBytes("Favorites/MSN.url", "[DEFAULT]\r\nBASEURL=http://x/\r\n[InternetShortcut]\r\n"
                                    "URL=http://www.msn.com/\r\nIconIndex=0\r\n");
    // Windows writes the ANSI code page; a UTF-8 file with its mark too.
    writeBytes("Favorites/Ссылки/Яндекс.url",
               "[InternetShortcut]\r\nURL=http://ya.ru/?q=\xEF\xF0\xE8\xE2\xE5\xF2\r\n");
    // A lower-case url= key, LF line ends and a leading UTF-8 byte order mark are all read.
    writeBytes("Favorites/Ссылки/a.URL",
               "\xEF\xBB\xBF[InternetShortcut]\nurl=https://a.example/\n");
    writeBytes("Favorites/desktop.ini", "[.ShellClassInfo]\r\n");
    const CliRun run = runCli({"import", "Favorites"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readBytes("Murvik.txt"),
              cp1251Lines({"http://www.msn.com/ MSN", "https://a.example/ a [Ссылки]",
                           "http://ya.ru/?q=привет Яндекс [Ссылки]"}));
}

// A file of that name that is no shortcut (a few hundred bytes) is passed
// over and counted; the rest of the folder comes in.
TEST(ImportFavorites, AUrlFileTooLargeForAShortcutIsSkippedAndCounted) {
    TempDir dir;
    std::filesystem::create_directory("Favorites");
    writeBytes("Favorites/a.url", "[InternetShortcut]\r\nURL=http://a.example/\r\n");
    // 3 << 20 pads big.url past 3 MiB, far above the 64 KiB the report names. a and c still come
    // in, each titled by its file name.
    writeBytes("Favorites/big.url", "[InternetShortcut]\r\nURL=http://big.example/\r\n" +
                                        std::string(std::size_t{3} << 20, ';'));
    writeBytes("Favorites/c.url", "[InternetShortcut]\r\nURL=http://c.example/\r\n");
    const CliRun run = runCli({"import", "Favorites"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readBytes("Murvik.txt"), cp1251Lines({"http://a.example/ a", "http://c.example/ c"}));
    EXPECT_NE(run.out.find("Imported 2 new lines from 1 source into Murvik.txt (0 already there; "
                           "1 .url file larger than 64 KiB skipped)"),
              std::string::npos)
        << run.out;
}

// The LF in the host becomes %0A and the letter's two UTF-8 bytes become %C3%BC, so the address
// stays on one line and is not turned into punycode.
TEST(ImportAddress, AHostWithAControlCharacterStaysOneLine) {
    TempDir dir;
    // A quote left open runs on over the line end; the host holds a letter
    // Windows-1251 lacks, which would make it punycode, and an LF.
    writeBytes("b.html", "<DL><DT><A HREF=\"http://a\nb\xC3\xBC.example/\">x</A></DL>");
    const CliRun run = runCli({"import", "b.html"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readBytes("Murvik.txt"), cp1251Lines({"http://a%0Ab%C3%BC.example/ x"}));
}

// Both addresses have three slashes and no host, and each comes back unchanged with its title.
TEST(ImportAddress, AnEmptyHostIsKeptAsItStands) {
    TempDir dir;
    writeBytes("b.html", "<DL><DT><A HREF=\"http:///a\">x</A><DT><A HREF=\"file:///\">y</A></DL>");
    const CliRun run = runCli({"import", "b.html"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readBytes("Murvik.txt"), cp1251Lines({"http:///a x", "file:/// y"}));
}

// A text file's addresses without a scheme are those the window opens as
// web addresses: "www." and "ftp." in small letters; "WWW." is a word.
TEST(ImportText, FindsTheAddressesTheWindowOpensWithoutAScheme) {
    TempDir dir;
    // The first two lines hold an address without a scheme, and the words before it become its
    // description, placed after it. The third line is in capitals and gives nothing.
    writeBytes("notes.txt", "mirror ftp.example.org/pub\n"
                            "home www.example.org\n"
                            "WWW.EXAMPLE.NET FTP.EXAMPLE.NET words\n");
    const CliRun run = runCli({"import", "notes.txt"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readBytes("Murvik.txt"),
              cp1251Lines({"ftp.example.org/pub mirror", "www.example.org home"}));
}

// name is the bad file's name, content its bytes, and says a part that the one line of error must
// hold.
struct HostileCase {
    std::string name;
    std::string content;
    std::string says;
};

class HostileSource : public ::testing::TestWithParam<HostileCase> {
protected:
    TempDir dir;
};

TEST_P(HostileSource, IsToldClearlyAndChangesNothing) {
    const std::string list = cp1251Lines({"http://a.b тест"});
    writeBytes("Murvik.txt", list);
    writeBytes("good.html", "<DL><DT><A HREF=\"http://good/\">good</A></DL>");
    writeBytes(GetParam().name, GetParam().content);
    // good.html comes first and would import on its own. Even so, the bad second source stops the
    // whole run: good.html's bookmark is not added, no dated copy is made, and the error is one
    // line under 400 bytes that names the bad file.
    const CliRun run = runCli({"import", "good.html", GetParam().name});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(GetParam().says), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_LT(run.err.size(), 400u) << run.err.substr(0, 400);
    EXPECT_NE(run.err.find(GetParam().name + ": "), std::string::npos) << run.err.substr(0, 400);
    EXPECT_EQ(readBytes("Murvik.txt"), list);
    EXPECT_EQ(folderEntries(), (std::set<std::string>{"Murvik.txt", "good.html", GetParam().name}));
}

// n folders opened and never closed, each an <H3> title followed by <DL>. A million of them is far
// past the 256-deep limit.
std::string nested(std::size_t n) {
    std::string s = "<!DOCTYPE NETSCAPE-Bookmark-file-1>";
    for (std::size_t i = 0; i < n; ++i)
        s += "<DT><H3>f</H3><DL><p>";
    return s;
}

// The 27 in nul-byte.html is the literal's length with its NUL byte, where the constructor from a
// char pointer would stop. In hostile_charset.html the control bytes are replaced and the label is
// cut after 32 characters: x, ], 2, three replaced bytes and 26 a's. In huge_string.json the text
// before the a's takes 34 columns, so after 10,000,000 a's the control byte is at column
// 10,000,035.
INSTANTIATE_TEST_SUITE_P(
    Files, HostileSource,
    ::testing::Values(
        HostileCase{"deep.html", nested(1000000), "nested more than 256 deep"},
        HostileCase{"deep.json", "{\"roots\":" + std::string(1000000, '['), "256 deep"},
        // Not "nul.html": on Windows NUL, with any extension, is the null device.
        HostileCase{"nul-byte.html", std::string("<DL><DT><A HREF=\"x\">a\0b</A>", 27), "NUL byte"},
        HostileCase{"latin1.html", "<DL><DT><A HREF=\"http://x/\">caf\xE9</A></DL>",
                    "line 1: a byte that is no UTF-8"},
        HostileCase{"unknown_charset.html",
                    "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=x-klingon\">"
                    "<DL><DT><A HREF=\"http://x/\">a</A></DL>",
                    "unknown_charset.html: the file's charset x-klingon is not known"},
        // The label is the file's text: no control of it reaches the
        // terminal, and a long one is cut.
        HostileCase{"hostile_charset.html",
                    "<META HTTP-EQUIV=\"Content-Type\" CONTENT='text/html; charset=x\x1B]2\x07\n" +
                        std::string(100, 'a') + "'><DL><DT><A HREF=\"http://x/\">a</A></DL>",
                    "charset x\xEF\xBF\xBD]2\xEF\xBF\xBD\xEF\xBF\xBD" + std::string(26, 'a') +
                        "... is not known"},
        HostileCase{"attr.html",
                    "<DL><DT><A HREF=\"http://x/" + std::string(std::size_t{3} << 20, 'a') +
                        "\">a</A>",
                    "more than 1 MiB"},
        HostileCase{"open.html", "<DL>\n<DT><A HREF=\"http://x/>a</A>\n", "line 2: a quoted"},
        HostileCase{"broken.json", "{\"roots\": {\"bookmark_bar\": {", "not a bookmark file"},
        // What the JSON library quotes of the file stays out of the line.
        HostileCase{"huge_number.json",
                    "{\"roots\":{\"bookmark_bar\":{\"children\":[{\"type\":\"url\",\"url\":"
                    "\"http://x/\",\"id\":" +
                        std::string(10000000, '9') + "}]}}}",
                    "huge_number.json: not a bookmark file of a Chromium browser: number overflow"},
        HostileCase{"huge_string.json",
                    "{\"roots\":{\"bookmark_bar\":{\"name\":\"" + std::string(10000000, 'a') +
                        "\x01\"}}}",
                    "huge_string.json: not a bookmark file of a Chromium browser: parse error at "
                    "line 1, column 10000035: syntax error while parsing value - invalid string: "
                    "control character U+0001 (SOH) must be escaped to \\u0001.\n"}),
    CaseByName{});

// A bookmark file of many lines, one bookmark each from the third, with
// bytes put in at the end of some lines (by number, from 1).
std::string bookmarkLines(std::size_t n, const std::map<std::size_t, std::string>& put = {}) {
    std::string s = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n";
    for (std::size_t line = 3; line < n + 3; ++line) {
        s += "<DT><A HREF=\"http://x.example/" + std::to_string(line) + "\">заголовок " +
             std::to_string(line) + "</A>";
        if (const auto it = put.find(line); it != put.end())
            s += it->second;
        s += "\n";
    }
    return s;
}

// Far into a file, past what is checked at first: what a check of the
// whole file first would say.
INSTANTIATE_TEST_SUITE_P(
    LargeFiles, HostileSource,
    ::testing::Values(
        HostileCase{"broken_far.html", bookmarkLines(5000, {{4000, "\xFF"}}),
                    "line 4000: a byte that is no UTF-8"},
        HostileCase{"nul_after_broken.html",
                    bookmarkLines(5000, {{10, "\xC3("}, {4500, std::string(1, '\0')}}),
                    "line 4500: a NUL byte"},
        HostileCase{"broken_before_an_open_tag.html",
                    bookmarkLines(5000, {{3000, "\xE2\x82"}, {5002, "<A HREF=\"never"}}),
                    "line 3000: a byte that is no UTF-8"},
        // The reader fails at once; the check goes on to the end first.
        HostileCase{"broken_after_an_open_comment.html",
                    bookmarkLines(5000, {{100, "<!-- never closed"}, {4000, "\xFF"}}),
                    "line 4000: a byte that is no UTF-8"},
        HostileCase{"open_tag_far.html", bookmarkLines(5000, {{5002, "<A HREF=\"never"}}),
                    "line 5002: a quoted attribute is never closed"},
        HostileCase{"nul_far_other_charset.html",
                    "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=koi8-r\">" +
                        bookmarkLines(5000, {{4999, std::string(1, '\0')}}),
                    "line 4999: a NUL byte"}),
    CaseByName{});

TEST(ImportLarge, ManyBookmarksBecomeTheirLinesInOrder) {
    TempDir dir;
    writeBytes("many.html",
               bookmarkLines(30000, {{7, "<DT><A HREF=\"http://x.example/3\">заголовок 3</A>"}}));
    const CliRun run = runCli({"import", "many.html"});
    EXPECT_EQ(run.status, 0) << run.err;
    std::vector<std::string> lines;
    for (int line = 3; line < 30003; ++line)
        lines.push_back("http://x.example/" + std::to_string(line) + " заголовок " +
                        std::to_string(line));
    EXPECT_EQ(readBytes("Murvik.txt"), cp1251Lines(lines));
    EXPECT_NE(
        run.out.find("Imported 30000 new lines from 1 source into Murvik.txt (1 already there"),
        std::string::npos)
        << run.out;
}

TEST(ImportHostile, ABigFileIsRefusedBeforeItIsRead) {
    TempDir dir;
    {
        // Seeking 300 MiB in and writing one byte makes a file of 300 MiB plus one byte, which
        // takes little disk where the file system allows holes. The import must refuse it by size,
        // as over 256 MiB, without making the list.
        std::ofstream big("big.html", std::ios::binary);
        big.seekp(std::streamoff{300} << 20);
        big << 'x';
    }
    const CliRun run = runCli({"import", "big.html"});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("larger than 256 MiB"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists("Murvik.txt"));
}

TEST(ImportHostile, AMissingSourceNamesItself) {
    TempDir dir;
    const CliRun run = runCli({"import", "nowhere.html"});
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.err.starts_with("limvar: ")) << run.err;
    EXPECT_TRUE(run.err.ends_with("nowhere.html: File not found.\n")) << run.err;
}

// Every byte 0x20-0xFF in descriptions: export, import into an empty list,
// the same bytes.
TEST(ExportImport, GivesBackTheSameListByteForByte) {
    TempDir dir;
    // Each byte line has its own number in the address, so no two are duplicates. After them come
    // a Cyrillic-host address with * in its path, a path line whose description holds every byte
    // twice, and a line with no description.
    std::string list;
    for (int b = 0x20; b <= 0xFF; ++b)
        list += "http://x.example/" + std::to_string(b) + " a" +
                std::string(1, static_cast<char>(b)) + "b\r\n";
    std::string all;
    for (int b = 0x20; b <= 0xFF; ++b)
        all += static_cast<char>(b);
    list += limvar::utf8ToCp1251("http://пример.рф/путь*с*пробелом все").value() + all + "\r\n";
    list += limvar::utf8ToCp1251("C:\\Мои*документы\\файл.txt ").value() + all + all +
            "\r\nhttps://no.description/\r\n";
    const auto [exported, imported] = exportThenImport(list);
    EXPECT_EQ(exported.status, 0) << exported.err;
    EXPECT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(readBytes("b/Murvik.txt"), list);
    // In the HTML itself, the Cyrillic address keeps its letters with * shown as spaces, the
    // charset is UTF-8, and no ADD_DATE is written.
    const std::string html = readBytes("out.html");
    EXPECT_TRUE(html.starts_with("<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"));
    EXPECT_NE(html.find("<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">"),
              std::string::npos);
    EXPECT_NE(html.find("<DT><A HREF=\"http://пример.рф/путь с пробелом\" "
                        "DATA-LIMVAR-LINE=\"http://пример.рф/путь*с*пробелом все"),
              std::string::npos);
    EXPECT_EQ(html.find("ADD_DATE"), std::string::npos);
}

TEST(Export, TextIsTheLinesInUtf8) {
    TempDir dir;
    writeBytes("Murvik.txt", cp1251Lines({"http://a*b Пример", "", "x"}));
    // --text writes UTF-8 with LF ends, leaves the empty line out and keeps * as it stands. Asking
    // for both formats is a usage error, 2.
    const CliRun run = runCli({"export", "--text"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "http://a*b Пример\nx\n");
    EXPECT_EQ(runCli({"export", "--text", "--html"}).status, 2);
}

// Two machines' lists after Syncthing kept both: the one it renamed, as it
// names a conflict copy, and the one in place.
TEST(Merge, AConflictCopyJoinsTheListEveryLineOnce) {
    TempDir dir;
    const std::string common = cp1251Lines({"http://one 1", "http://two 2"});
    writeBytes("Murvik.txt", common + cp1251Lines({"http://here здесь", "http://both оба"}));
    const std::string conflict = "Murvik.sync-conflict-20261217-031500-ABCDEFG.txt";
    writeBytes(conflict,
               common + cp1251Lines({"http://there там", "http://both оба", "", "http://last"}));
    const CliRun run = runCli({"merge", conflict});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("Merged 2 new lines"), std::string::npos) << run.out;
    EXPECT_EQ(readBytes("Murvik.txt"), common + cp1251Lines({"http://here здесь", "http://both оба",
                                                             "http://there там", "http://last"}));
    // A second merge of the same copy adds nothing and gives 1.
    EXPECT_EQ(runCli({"merge", conflict}).status, 1);
}

struct MergeCase {
    std::string name;
    std::string copy;               // the other list's bytes
    std::vector<std::string> added; // the lines the list gains, as they end up
};

class MergeLineEnds : public ::testing::TestWithParam<MergeCase> {
protected:
    TempDir dir;
};

// How the lines of the copy end decides what its lines are; the list's own
// lines are read as ever.
TEST_P(MergeLineEnds, GiveTheCopysLinesEachOnce) {
    // The list's two lines end in CR LF, and crlfLines appends the expected gains with CR LF too.
    const std::string list = "http://one 1\r\nhttp://two 2\r\n";
    writeBytes("Murvik.txt", list);
    writeBytes("copy.txt", GetParam().copy);
    const CliRun run = runCli({"merge", "copy.txt"});
    // The status is 1 when nothing is gained and 0 otherwise. The report says Merged N new lines
    // even when N is 0.
    EXPECT_EQ(run.status, GetParam().added.empty() ? 1 : 0) << run.err;
    EXPECT_EQ(readBytes("Murvik.txt"), list + crlfLines(GetParam().added));
    EXPECT_NE(run.out.find("Merged " + std::to_string(GetParam().added.size()) + " new lines"),
              std::string::npos)
        << run.out;
}

INSTANTIATE_TEST_SUITE_P(
    Copies, MergeLineEnds,
    ::testing::Values(
        // Through git or a Unix editor: no CR at all.
        MergeCase{"LfEnds", "http://one 1\nhttp://two 2\nhttp://three 3\n", {"http://three 3"}},
        MergeCase{"LfEndsTheLastLineWithout", "http://two 2\nhttp://four 4", {"http://four 4"}},
        MergeCase{"LfEndsEmptyLinesOnly", "\n\n\n", {}},
        MergeCase{"LfEndsUpToACtrlZ",
                  "http://five 5\nhttp://one 1\n\x1Ahttp://after\n",
                  {"http://five 5"}},
        // With a CR: as the list is read, a bare LF a byte of its line.
        MergeCase{
            "CrLfEndsKeepAnLfInsideALine", "http://one 1\r\nhttp://a x\ny\r\n", {"http://a x\ny"}},
        MergeCase{"MixedEndsAreReadAsTheList",
                  "http://one 1\r\nhttp://two 2\nhttp://six 6\r\n",
                  {"http://two 2\nhttp://six 6"}}),
    CaseByName{});

struct RefusedCopy {
    std::string name;
    std::string content;
    std::string says;
};

class MergeRefuses : public ::testing::TestWithParam<RefusedCopy> {
protected:
    TempDir dir;
};

// The first bytes of a file, empty where there is none.
std::string headOf(const std::string& path, std::size_t n) {
    // Reads at most n bytes; gcount trims the string to what was read, so a file that does not
    // exist gives an empty string.
    std::ifstream in(path, std::ios::binary);
    std::string head(n, '\0');
    in.read(head.data(), static_cast<std::streamsize>(n));
    head.resize(static_cast<std::size_t>(in.gcount()));
    return head;
}

TEST_P(MergeRefuses, ACopyWithANulByteAndChangesNothing) {
    // headOf gives nothing where /bin/ls does not exist, so that case is skipped there.
    if (GetParam().content.empty())
        GTEST_SKIP() << "no such program here";
    const std::string list = "http://one 1\r\n";
    writeBytes("Murvik.txt", list);
    writeBytes("good.txt", "http://good\r\n");
    writeBytes("copy.bin", GetParam().content);
    // good.txt is named first, but the NUL byte in copy.bin stops the run. The list and the folder
    // stay as they were, with no dated copy.
    const CliRun run = runCli({"merge", "good.txt", "copy.bin"});
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.err.ends_with("copy.bin: " + GetParam().says + "\n")) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(readBytes("Murvik.txt"), list);
    EXPECT_EQ(folderEntries(), (std::set<std::string>{"Murvik.txt", "good.txt", "copy.bin"}));
}

// The lengths given keep the NUL bytes, where the constructor from a plain literal would stop. The
// line numbers count lines by each file's own ends, CR LF in one and LF in the other.
INSTANTIATE_TEST_SUITE_P(
    Files, MergeRefuses,
    ::testing::Values(RefusedCopy{"ProgramHead", headOf("/bin/ls", 64 * 1024),
                                  "line 1: a NUL byte: this is no list; nothing was merged."},
                      RefusedCopy{"CrLfEnds", std::string("http://a\r\nhttp://b\0c\r\n", 20),
                                  "line 2: a NUL byte: this is no list; nothing was merged."},
                      RefusedCopy{"LfEnds", std::string("a\nb\nc\0\n", 8),
                                  "line 3: a NUL byte: this is no list; nothing was merged."}),
    CaseByName{});

} // namespace

#ifndef _WIN32
namespace {

// Each case pairs a command, import or merge, with a source that is no regular file.
class NotARegularFile : public ::testing::TestWithParam<std::tuple<std::string, std::string>> {
protected:
    TempDir dir;
};

// A FIFO would wait for a writer, a device give bytes without end: neither
// is opened, and the message says what stands there.
TEST_P(NotARegularFile, IsSaidSoAndChangesNothing) {
    const auto& [command, source] = GetParam();
    const std::string list = "http://one 1\r\n";
    writeBytes("Murvik.txt", list);
    // The FIFO is made in every case, also when /dev/zero is the source, so the folder must hold
    // just it and the list.
    ASSERT_EQ(mkfifo("fifo", 0600), 0);
    const CliRun run = runCli({command, source});
    EXPECT_EQ(run.status, 2);
    // A relative source appears in the message as an absolute path inside the temporary folder;
    // /dev/zero stays as given.
    const std::string absolute = source.starts_with('/') ? source : fsName(dir.path() / source);
    EXPECT_EQ(run.err, "limvar: " + absolute +
                           ": not a regular file (a FIFO, a device or a folder); nothing was "
                           "read.\n");
    EXPECT_EQ(readBytes("Murvik.txt"), list);
    EXPECT_EQ(folderEntries(), (std::set<std::string>{"Murvik.txt", "fifo"}));
}

// The test names become import_Fifo, merge_DevZero and so on, since a path like /dev/zero cannot
// be part of a name.
INSTANTIATE_TEST_SUITE_P(Sources, NotARegularFile,
                         ::testing::Combine(::testing::Values("import", "merge"),
                                            ::testing::Values("fifo", "/dev/zero")),
                         [](const auto& info) {
                             const std::string source = std::get<1>(info.param);
                             return std::get<0>(info.param) +
                                    (source == "fifo" ? "_Fifo" : "_DevZero");
                         });

} // namespace
#endif
