// The set of lines behind import and merge: each line once, by its bytes,
// one at a time or in batches, and marked.
#include "edits/line_set.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace {

using limvar::LineSet;

// The views point into the strings of the vector passed in, so that vector must stay alive as long
// as the views are used; each caller here passes a named local.
std::vector<std::string_view> viewsOf(const std::vector<std::string>& lines) {
    return {lines.begin(), lines.end()};
}

TEST(LineSet, HoldsEachLineOnceByItsBytes) {
    const std::vector<std::string> lines = {
        "http://a", "http://b", "", "http://a ", std::string("x\0y", 3), std::string("x\0z", 3)};
    LineSet set;
    for (const std::string& line : lines)
        EXPECT_TRUE(set.insert(line)) << line;
    for (const std::string& line : lines) {
        EXPECT_FALSE(set.insert(std::string(line))) << line; // the same bytes elsewhere
        EXPECT_TRUE(set.contains(line)) << line;
    }
    EXPECT_EQ(set.size(), lines.size());
    EXPECT_FALSE(set.contains("http://c"));
    // This two-byte string is a prefix of both NUL-bearing lines, so a lookup that stopped at the
    // NUL or ignored length would find it.
    EXPECT_FALSE(set.contains(std::string("x\0", 2)));
    // A fresh set holds nothing, not even the empty line.
    EXPECT_FALSE(LineSet().contains(""));
}

TEST(LineSet, GrowsBeyondWhatWasReserved) {
    std::vector<std::string> lines;
    for (int i = 0; i < 20000; ++i)
        lines.push_back("http://www.example.org/page" + std::to_string(i));
    LineSet set;
    // Reserving room for 10 lines and then inserting 20000 checks that reserve is no cap; ASSERT
    // stops at the first refused insert rather than reporting thousands.
    set.reserve(10);
    for (const std::string& line : lines)
        ASSERT_TRUE(set.insert(line));
    EXPECT_EQ(set.size(), lines.size());
    for (const std::string& line : lines)
        EXPECT_TRUE(set.contains(line));
    // This is one past the last index, 19999, so it shares a long prefix with the held lines
    // without being one of them.
    EXPECT_FALSE(set.contains("http://www.example.org/page20000"));
}

// Batches of any size give what lines one by one give: the first of each.
class LineSetBatches : public ::testing::TestWithParam<std::size_t> {};

TEST_P(LineSetBatches, AddTheFirstOfEachLineInOrder) {
    std::vector<std::string> lines;
    for (int i = 0; i < 1000; ++i)
        lines.push_back("line " + std::to_string(i * 7919 % 300)); // each about three times
    const std::vector<std::string_view> views = viewsOf(lines);
    LineSet set;
    std::set<std::string> seen;
    std::vector<std::size_t> added, expected;
    for (std::size_t from = 0; from < views.size(); from += GetParam()) {
        // The last batch is cut short: with 17 a batch, the batch at 986 holds 14 lines.
        const std::size_t n = std::min(GetParam(), views.size() - from);
        // The callback gets the index within the batch, so from + i maps it back into lines; the
        // Place is not needed here.
        set.insert(std::span<const std::string_view>(views).subspan(from, n),
                   [&](std::size_t i, LineSet::Place) { added.push_back(from + i); });
    }
    // The expected list is the index of the first occurrence of each distinct line, in input
    // order.
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (seen.insert(lines[i]).second)
            expected.push_back(i);
    EXPECT_EQ(added, expected);
    EXPECT_EQ(set.size(), 300u);
}

INSTANTIATE_TEST_SUITE_P(Sizes, LineSetBatches, ::testing::Values(1, 5, 16, 17, 1000),
                         [](const auto& info) {
                             // Each size gets a distinct alphanumeric test name, such as
                             // "16LinesABatch" for 16.
                             if (info.param == 1)
                                 return std::string("OneLineABatch");
                             std::string name = std::to_string(info.param);
                             name += "LinesABatch";
                             return name;
                         });

TEST(LineSet, MarksTheLinesItHoldsAtTheirPlaces) {
    const std::vector<std::string> lines = {"a", "b", "c", "d"};
    const std::vector<std::string_view> views = viewsOf(lines);
    LineSet set;
    set.reserve(lines.size());
    std::vector<LineSet::Place> places;
    set.insert(views, [&](std::size_t, LineSet::Place at) { places.push_back(at); });
    ASSERT_EQ(places.size(), 4u);
    // "b" is listed twice, and "e" and the empty line are not held; the result shows repeats and
    // unknown lines mark nothing extra.
    const std::vector<std::string> listed = {"b", "d", "e", "b", ""};
    set.mark(viewsOf(listed));
    std::vector<bool> marked;
    // The places come from the insert callback in input order a, b, c, d, so only the second and
    // fourth are marked.
    for (LineSet::Place at : places)
        marked.push_back(set.marked(at));
    EXPECT_EQ(marked, (std::vector<bool>{false, true, false, true}));
    EXPECT_FALSE(set.contains("e")); // marking adds nothing
}

} // namespace
