// A Chromium profile's `Bookmarks` (formats/chromium_reader) read directly:
// the fixture, and hostile files (cut short, no roots, nested too deep, a
// NUL byte, an address of megabytes).
#include "formats/chromium_reader.h"
#include "tests/formats/read_bookmarks.h"
#include "tests/support/case_name.h"

#include <gtest/gtest.h>

using namespace limvar;

namespace {

Read readChromium(std::string_view data) {
    // Each test hands raw JSON text in and gets back the rows, counts and error as a Read.
    return readWith(readChromiumFile, data);
}

TEST(ChromiumFile, YieldsEachUrlRootByRootDepthFirst) {
    const std::string data = fixtureBytes("bookmarks/Bookmarks");
    EXPECT_TRUE(looksLikeChromiumFile(data));
    const Read read = readChromium(data);
    EXPECT_EQ(read.error, "");
    EXPECT_EQ(read.rows, (std::vector<std::string>{
                             "https://habr.com/ru/ | Хабр | Панель закладок | ",
                             "https://doc.rust-lang.org/ | Rust – docs | Панель закладок/Dev | "}));
    EXPECT_EQ(read.counts.skipped, 1u); // the javascript: bookmarklet
}

// Folders and urls in the order of their children, folders without a name
// left out of the path, a bookmark of no address skipped.
TEST(ChromiumFile, KeepsTheOrderOfTheChildren) {
    // Seven url entries give five rows. The one with no url and the place: address are skipped.
    // The unnamed bookmark_bar and the unnamed inner folder add nothing to the path, so bookmark 3
    // lands in A. The string sync_transaction_version yields nothing.
    const Read read = readChromium(R"({"roots": {
        "bookmark_bar": {"type": "folder", "name": "", "children": [
            {"type": "url", "name": "1", "url": "https://1.example/"},
            {"type": "folder", "name": "A", "children": [
                {"type": "url", "name": "2", "url": "https://2.example/"},
                {"type": "folder", "name": "", "children": [
                    {"type": "url", "name": "3", "url": "https://3.example/"}]}]},
            {"type": "url", "name": "no address"},
            {"type": "url", "name": "4", "url": "https://4.example/"}]},
        "other": {"type": "folder", "name": "Другие", "children": [
            {"type": "url", "name": "5", "url": "place:sort=8"},
            {"type": "url", "name": "6", "url": "https://6.example/"}]},
        "sync_transaction_version": "1"}})");
    EXPECT_EQ(read.error, "");
    EXPECT_EQ(read.rows, (std::vector<std::string>{
                             "https://1.example/ | 1 |  | ", "https://2.example/ | 2 | A | ",
                             "https://3.example/ | 3 | A | ", "https://4.example/ | 4 |  | ",
                             "https://6.example/ | 6 | Другие | "}));
    EXPECT_EQ(read.counts.skipped, 2u);
}

// Wraps one url in depth folders named "f" under bookmark_bar, closes each with "]}", then closes
// roots and the outer object. For example, nested(2) gives the folder path "f/f".
std::string nested(std::size_t depth) {
    std::string data = R"({"roots": {"bookmark_bar": )";
    for (std::size_t i = 0; i < depth; ++i)
        data += R"({"type": "folder", "name": "f", "children": [)";
    data += R"({"type": "url", "name": "deep", "url": "https://deep.example/"})";
    for (std::size_t i = 0; i < depth; ++i)
        data += "]}";
    return data + "}}";
}

class ChromiumHostile : public testing::TestWithParam<Refused> {};

TEST_P(ChromiumHostile, AreRefusedSayingWhy) {
    const Read read = readChromium(GetParam().data);
    EXPECT_TRUE(read.rows.empty());
    // Only the start of the error is fixed, so the parser may add detail after it.
    EXPECT_EQ(read.error.rfind(GetParam().error, 0), 0u) << read.error;
}

// The NUL case gives the string an explicit length, so the NUL and the bytes after it are kept. A
// million '[' with no roots is refused on depth, not on a missing roots.
INSTANTIATE_TEST_SUITE_P(
    Files, ChromiumHostile,
    testing::Values(
        Refused{"cut_short", fixtureBytes("formats/cut_Bookmarks.json"),
                "not a bookmark file of a Chromium browser: parse error at line 10"},
        Refused{"no_roots", fixtureBytes("formats/no_roots.json"),
                "not a bookmark file of a Chromium browser: it has no \"roots\""},
        Refused{"nul_byte",
                std::string("{\"roots\": {\"bookmark_bar\": {\"name\": \"a\0b\"}}}", 41),
                "not a bookmark file of a Chromium browser: parse error"},
        Refused{"nested_far_too_deep", nested(1000), "folders nested more than 256 deep"},
        Refused{"a_million_brackets", std::string(1000000, '['),
                "folders nested more than 256 deep"}),
    CaseByName{});

TEST(ChromiumLimits, AFolderTreeAtTheDepthLimitIsRead) {
    // A tree exactly 256 folders deep is read, so the limit is inclusive. Only the first two
    // folders of the path are checked.
    const Read read = readChromium(nested(256));
    EXPECT_EQ(read.error, "");
    ASSERT_EQ(read.rows.size(), 1u);
    EXPECT_EQ(read.rows[0].rfind("https://deep.example/ | deep | f/f/", 0), 0u);
}

// A field of more than 1 MiB is no bookmark: skipped and counted, the others
// read.
TEST(ChromiumLimits, AnAddressOverAMegabyteIsSkipped) {
    const Read read = readChromium(R"({"roots": {"other": {"children": [
        {"type": "url", "name": "big", "url": "https://big.example/)" +
                                   std::string(kMaxFieldBytes, 'a') + R"("},
        {"type": "url", "name": "small", "url": "https://small.example/"}]}}})");
    EXPECT_EQ(read.error, "");
    EXPECT_EQ(read.rows, std::vector<std::string>{"https://small.example/ | small |  | "});
    EXPECT_EQ(read.counts.skipped, 1u);
}

} // namespace
