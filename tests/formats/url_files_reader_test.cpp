// Internet Explorer's Favorites (formats/url_files_reader) read directly:
// the address in one `.url` file in each charset Windows writes, and a
// folder of them walked on real files.
#include "formats/url_files_reader.h"
#include "tests/formats/read_bookmarks.h"
#include "tests/support/case_name.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

using namespace limvar;

namespace {

// The content is the raw bytes of a `.url` file. The expected address is UTF-8, and is empty when
// no address should come out.
struct UrlFileCase {
    const char* name;
    std::string content;
    const char* address; // UTF-8; empty: none
};

void PrintTo(const UrlFileCase& c, std::ostream* os) {
    *os << c.name;
}

class UrlFiles : public testing::TestWithParam<UrlFileCase> {};

// urlFileAddress works on the bytes alone; no file is opened.
TEST_P(UrlFiles, GiveTheAddressOfTheirShortcutSection) {
    EXPECT_EQ(urlFileAddress(GetParam().content), GetParam().address);
}

// The cases show several rules. Only a URL key inside the InternetShortcut section counts. Section
// and key match in either letter case. Leading spaces and bare CR line ends are accepted, and the
// first URL wins. Empty content, or content with no section, gives an empty address.
INSTANTIATE_TEST_SUITE_P(
    Contents, UrlFiles,
    testing::Values(
        UrlFileCase{"utf16_with_its_mark", fixtureBytes("formats/utf16.url"),
                    "https://пример.example/путь"},
        UrlFileCase{"windows_1251_trailing_spaces", fixtureBytes("formats/windows1251.url"),
                    "http://ya.ru/?q=привет"},
        UrlFileCase{"url_only_in_another_section", fixtureBytes("formats/other_section.url"), ""},
        UrlFileCase{"utf8_with_its_mark_small_letters",
                    "\xEF\xBB\xBF[internetshortcut]\nurl=https://a.example/ё\n",
                    "https://a.example/ё"},
        UrlFileCase{"indented_and_bare_cr", "  [InternetShortcut]\r  URL=http://b.example/\r",
                    "http://b.example/"},
        UrlFileCase{"the_first_url_counts",
                    "[InternetShortcut]\r\nURL=http://1.example/\r\nURL=http://2.example/\r\n",
                    "http://1.example/"},
        UrlFileCase{"no_section_at_all", "URL=http://c.example/\r\n", ""},
        UrlFileCase{"empty", "", ""}),
    CaseByName{});

// Walks a real folder on disk. readAll collects the rows and the counts, and turns a FormatError
// into its text.
Read readFolder(const std::string& folder) {
    return readAll([&](const auto& found, auto& counts) { readUrlFolder(folder, found, counts); });
}

// The smallest shortcut body: the section header and one URL line, both ending in CR LF.
std::string shortcut(const std::string& address) {
    return "[InternetShortcut]\r\nURL=" + address + "\r\n";
}

// Each folder in the order of its names, the folders below as the bookmark's
// folder, a shortcut too large to be one counted, other files passed over.
TEST(UrlFolder, IsWalkedInNameOrder) {
    TempDir dir;
    std::filesystem::create_directories(fsPath("Favorites/Ссылки/Ещё"));
    writeBytes("Favorites/MSN.url", shortcut("http://www.msn.com/"));
    writeBytes("Favorites/Ссылки/Яндекс.url", shortcut("http://ya.ru/"));
    writeBytes("Favorites/Ссылки/Ещё/B.URL", shortcut("http://b.example/"));
    writeBytes("Favorites/Ссылки/bookmarklet.url", shortcut("javascript:alert(1)"));
    // big.url holds the whole shortcut plus kMaxUrlFileBytes padding bytes, so it is over the
    // bound. The counts below show it gives no row and is counted as large.
    writeBytes("Favorites/big.url",
               shortcut("http://big.example/") + std::string(kMaxUrlFileBytes, ';'));
    // at_the_bound.url is padded to exactly kMaxUrlFileBytes and still gives a row, so the bound
    // itself is allowed.
    writeBytes("Favorites/at_the_bound.url",
               shortcut("http://bound.example/") +
                   std::string(kMaxUrlFileBytes - shortcut("http://bound.example/").size(), ';'));
    // desktop.ini is no shortcut. Neither it nor the javascript shortcut gives a row, and the
    // counts below expect exactly one skipped.
    writeBytes("Favorites/desktop.ini", "[.ShellClassInfo]\r\n");
    const Read read = readFolder("Favorites");
    EXPECT_EQ(read.error, "");
    // Names are compared as bytes, so "MSN" comes before "at_the_bound", and within Ссылки the
    // folder Ещё comes before Яндекс.url. Each title is the file name without its extension, which
    // matches in any case (B.URL). The folder is the path below Favorites, joined with '/'.
    EXPECT_EQ(read.rows, (std::vector<std::string>{"http://www.msn.com/ | MSN |  | ",
                                                   "http://bound.example/ | at_the_bound |  | ",
                                                   "http://b.example/ | B | Ссылки/Ещё | ",
                                                   "http://ya.ru/ | Яндекс | Ссылки | "}));
    EXPECT_EQ(read.counts.largeUrlFiles, 1u);
    EXPECT_EQ(read.counts.skipped, 1u);
}

#ifndef _WIN32
// A link to a folder is not followed (it could lead back up), nor one to a
// file; a FIFO named .url is never opened.
TEST(UrlFolder, FollowsNoLinkAndOpensNoFifo) {
    TempDir dir;
    std::filesystem::create_directories("Favorites/inner");
    writeBytes("Favorites/inner/a.url", shortcut("http://a.example/"));
    writeBytes("elsewhere.url", shortcut("http://elsewhere.example/"));
    // "up" points back at Favorites itself, so following it would walk the same files again and
    // again.
    std::filesystem::create_directory_symlink("..", "Favorites/inner/up");
    // link.url points at a real shortcut outside the folder. The single expected row shows it is
    // not read.
    std::filesystem::create_symlink(dir.path() / "elsewhere.url", "Favorites/link.url");
    // Opening a FIFO for reading blocks while no writer is present, so the test would hang if the
    // walk opened fifo.url.
    ASSERT_EQ(mkfifo("Favorites/fifo.url", 0600), 0);
    const Read read = readFolder("Favorites");
    EXPECT_EQ(read.error, "");
    EXPECT_EQ(read.rows, std::vector<std::string>{"http://a.example/ | a | inner | "});
}

// The loop runs from 0 to kMaxFolderDepth inclusive, giving kMaxFolderDepth + 1 nested "f"
// folders. The walk must end with an error naming the deepest path, and it hands on no rows.
TEST(UrlFolder, StopsAtTheDepthLimit) {
    TempDir dir;
    std::string path = "Favorites";
    for (std::size_t i = 0; i <= kMaxFolderDepth; ++i)
        path += "/f";
    std::filesystem::create_directories(path);
    writeBytes(path + "/deep.url", shortcut("http://deep.example/"));
    const Read read = readFolder("Favorites");
    EXPECT_TRUE(read.rows.empty());
    EXPECT_EQ(read.error, path + ": folders nested more than 256 deep");
}
#endif

// Only the start is checked, since the rest of the message comes from the system. rfind(prefix, 0)
// == 0 is a starts-with test.
TEST(UrlFolder, AMissingFolderSaysSo) {
    TempDir dir;
    const Read read = readFolder("Favorites");
    EXPECT_EQ(read.error.rfind("Favorites: ", 0), 0u) << read.error;
}

} // namespace
