// An import's source known by what it holds (formats/bookmark_source),
// read from real files as `limvar import` reads them (formats/source_file):
// each kind, the errors naming the file, the files never read.
#include "formats/bookmark_source.h"
#include "formats/source_file.h"
#include "tests/formats/read_bookmarks.h"
#include "tests/support/case_name.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>

#ifndef _WIN32
#include "tests/support/program_fakes.h"

#include <sys/stat.h>
#endif

using namespace limvar;

namespace {

// The lambda captures path by reference. readAll calls it with the bookmark callback and the
// counts, and returns the Read whose rows and error the tests check.
Read readSource(const std::string& path) {
    return readAll(
        [&](const auto& found, auto& counts) { readBookmarkSource(path, found, counts); });
}

// One fixture: its path under the fixtures, the first row it must give in the form "address |
// title | folder | note", and the number of rows it gives in all.
struct SourceCase {
    const char* name;
    std::string fixture;
    std::string firstRow;
    std::size_t rows;
};

// Lets gtest print a case by its name rather than dumping its fields.
void PrintTo(const SourceCase& c, std::ostream* os) {
    *os << c.name;
}

class Sources : public testing::TestWithParam<SourceCase> {};

TEST_P(Sources, AreReadByTheirKind) {
    const Read read = readSource(fixturePath(GetParam().fixture));
    EXPECT_EQ(read.error, "");
    // ASSERT stops the test on a wrong count, so rows[0] is never read when no row came back.
    ASSERT_EQ(read.rows.size(), GetParam().rows);
    EXPECT_EQ(read.rows[0], GetParam().firstRow);
}

// The markdown and .url cases leave the folder column empty. The .url file's title "utf16" is its
// file name without the extension.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, Sources,
    testing::Values(SourceCase{"netscape_file", "bookmarks/edge.html",
                               "https://www.bing.com/ | Bing | Favorites bar | ", 2},
                    SourceCase{"chromium_profile_file", "bookmarks/Bookmarks",
                               "https://habr.com/ru/ | Хабр | Панель закладок | ", 2},
                    SourceCase{"markdown", "bookmarks/notes.md",
                               "https://github.com/limvar/limvar | Лимварь на GitHub |  | ", 4},
                    SourceCase{"one_url_file_titled_by_its_name", "formats/utf16.url",
                               "https://пример.example/путь | utf16 |  | ", 1}),
    CaseByName{});

// An error names the file it came from, once. (JSON without "roots" is no
// Chromium file: it is read as text.)
// The fixture is not "nul.html": on Windows NUL, with any extension, is
// the null device.
TEST(SourceErrors, NameTheFile) {
    const std::string path = fixturePath("formats/nul_byte.html");
    // The expected error is the reader's message with the path and a colon put before it.
    EXPECT_EQ(readSource(path).error, path + ": line 4: a NUL byte: this is no bookmark file");
    const std::string json = fixturePath("formats/cut_Bookmarks.json");
    const std::string error = readSource(json).error;
    // rfind at position 0 checks only that the error starts with this text, so the parser's detail
    // after it may vary.
    EXPECT_EQ(error.rfind(json + ": not a bookmark file of a Chromium browser: parse error", 0), 0u)
        << error;
}

TEST(SourceErrors, AMissingFileAndAFolderOfNoShortcuts) {
    // The relative names below resolve in the fresh current directory that TempDir gives.
    TempDir dir;
    const Read missing = readSource("missing.html");
    EXPECT_TRUE(missing.rows.empty());
    // Only the prefix naming the file is fixed. The reason after it is not checked.
    EXPECT_EQ(missing.error.rfind("missing.html: ", 0), 0u) << missing.error;
    std::filesystem::create_directory("empty");
    // A folder is read for shortcuts. A folder with none gives no rows and no error.
    const Read folder = readSource("empty");
    EXPECT_EQ(folder.error, "");
    EXPECT_TRUE(folder.rows.empty());
}

TEST(SourceFile, ReadsItsBytesUpToTheBound) {
    TempDir dir;
    writeBytes("sixteen.txt", std::string("0123456789abcdef"));
    // The bound is inclusive: 16 bytes pass a bound of 16, but a bound of 15 throws
    // SourceTooLarge.
    EXPECT_EQ(readSourceFile("sixteen.txt", 16), "0123456789abcdef");
    try {
        readSourceFile("sixteen.txt", 15);
        // Reached only if no exception was thrown. ADD_FAILURE records the failure and lets the
        // test go on.
        ADD_FAILURE() << "read past its bound";
    } catch (const SourceTooLarge& e) {
        EXPECT_EQ(std::string(e.what()),
                  "sixteen.txt: larger than 15 bytes, more than any bookmark file; nothing was "
                  "read");
    }
}

#ifndef _WIN32
// A FIFO would block the reader for ever, a device could be endless: refused
// before they are opened.
TEST(SourceFile, RefusesWhatIsNoRegularFile) {
    TempDir dir;
    ASSERT_EQ(mkfifo("bookmarks.html", 0600), 0);
    // folder.html is a directory with a bookmark-like name, so the refusal goes by the file's
    // kind, not its extension.
    std::filesystem::create_directory("folder.html");
    for (const char* name : {"bookmarks.html", "folder.html"}) {
        try {
            readSourceFile(name, kMaxSourceBytes);
            ADD_FAILURE() << name << " was read";
        } catch (const FormatError& e) {
            EXPECT_EQ(std::string(e.what()),
                      std::string(name) + ": not a regular file (a FIFO, a device or a folder); "
                                          "nothing was read");
        }
    }
}

// The profiles of a Chromium browser below the user's configuration folder:
// "Default" first, then the others by name; a profile without bookmarks is
// none.
TEST(BrowserProfiles, DefaultFirstThenByName) {
    TempDir dir;
    const std::string config = dir.path().string() + "/config";
    // "System Profile" gets no Bookmarks file, so it must not be listed. "Profile 1" must come
    // before "Profile 2" by name, even though it is created after it.
    for (const char* profile : {"Profile 2", "Default", "Profile 1", "System Profile"})
        std::filesystem::create_directories(config + "/chromium/" + profile);
    for (const char* profile : {"Profile 2", "Default", "Profile 1"})
        writeBytes(config + "/chromium/" + profile + "/Bookmarks", "{\"roots\": {}}");
    // For this scope, XDG_CONFIG_HOME points at the temporary config, so browserBookmarkFiles
    // looks in config/<browser>.
    const ScopedEnv configHome("XDG_CONFIG_HOME", config);
    EXPECT_EQ(browserBookmarkFiles("chromium"),
              (std::vector<std::string>{config + "/chromium/Default/Bookmarks",
                                        config + "/chromium/Profile 1/Bookmarks",
                                        config + "/chromium/Profile 2/Bookmarks"}));
    try {
        browserBookmarkFiles("vivaldi");
        ADD_FAILURE() << "found bookmarks of a browser not there";
    } catch (const FormatError& e) {
        // A browser that is known but absent gets an error naming the folder that was searched.
        EXPECT_EQ(std::string(e.what()), "no bookmarks of vivaldi in " + config + "/vivaldi");
    }
}
#endif

TEST(BrowserProfiles, ABrowserNotKnownIsNamed) {
    try {
        browserBookmarkFiles("netscape");
        ADD_FAILURE() << "a browser not known was looked for";
    } catch (const FormatError& e) {
        // For a name the reader does not know, the message names the browser and no folder.
        EXPECT_EQ(std::string(e.what()), "no browser named netscape");
    }
}

struct Size {
    std::size_t bytes;
    const char* text;
};

class SizeTexts : public testing::TestWithParam<Size> {};

TEST_P(SizeTexts, SayTheSizeAsAMessageDoes) {
    // 1024 and its whole multiples are said in KiB or MiB. 1025 does not divide evenly and stays
    // in bytes.
    EXPECT_EQ(sizeText(GetParam().bytes), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Sizes, SizeTexts,
                         testing::Values(Size{100, "100 bytes"}, Size{1024, "1 KiB"},
                                         Size{1025, "1025 bytes"}, Size{64 * 1024, "64 KiB"},
                                         Size{std::size_t{1} << 20, "1 MiB"},
                                         Size{kMaxSourceBytes, "256 MiB"}),
                         [](const auto& info) {
                             // Each test name is built from the byte count, for example
                             // "1024_bytes".
                             return std::to_string(info.param.bytes) + "_bytes";
                         });

} // namespace
