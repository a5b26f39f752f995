// A link line's address and description, and what a double click opens.
#include "links/link_line.h"
#include "tests/support/case_name.h"

#include <gtest/gtest.h>

using namespace std::string_literals;

// Every star turns into a space byte for byte, so the length never changes and a NUL, kept by the
// s literal, passes through.
TEST(DecodeStars, EveryStarBecomesASpace) {
    EXPECT_EQ(limvar::DecodeStars(""), "");
    EXPECT_EQ(limvar::DecodeStars("***"), "   ");
    EXPECT_EQ(limvar::DecodeStars("C:\\Program*Files\\a*b"), "C:\\Program Files\\a b");
    EXPECT_EQ(limvar::DecodeStars("no stars"), "no stars");
    EXPECT_EQ(limvar::DecodeStars("a\0*b"s), "a\0 b"s);
}

// address and description are the parts splitLinkLine gives, stars already turned into spaces;
// doubleClick is what doubleClickTarget returns for the raw line, stars kept.
struct SplitCase {
    const char* name;
    std::string line;
    std::string address;
    std::string description;
    std::string doubleClick;
};

void PrintTo(const SplitCase& c, std::ostream* os) {
    *os << c.name;
}

class LinkLine : public ::testing::TestWithParam<SplitCase> {};

TEST_P(LinkLine, SplitsAtTheFirstStoredSpace) {
    limvar::ShownLink shown = limvar::splitLinkLine(GetParam().line);
    EXPECT_EQ(shown.address, GetParam().address);
    EXPECT_EQ(shown.description, GetParam().description);
    // As the cases show, doubleClickTarget gives the whole line when the part before the first
    // space has at most four bytes (abcd efg) and only that part from five bytes on (abcde fg). A
    // line starting with a space, or an empty one, comes back whole.
    EXPECT_EQ(limvar::doubleClickTarget(GetParam().line), GetParam().doubleClick);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, LinkLine,
    ::testing::Values(SplitCase{"AddressAndDescription", "site/x*y My*site", "site/x y", " My site",
                                "site/x*y"},
                      SplitCase{"NoSpace", "a*b*c", "a b c", "", "a*b*c"},
                      SplitCase{"SpaceFirst", " text", "", " text", " text"},
                      SplitCase{"Empty", "", "", "", ""},
                      SplitCase{"TwoSpaces", "http://a  b", "http://a", "  b", "http://a"},
                      SplitCase{"SpaceAtTheEnd", "http://a ", "http://a", " ", "http://a"},
                      SplitCase{"FirstSpaceFifth", "abcd efg", "abcd", " efg", "abcd efg"},
                      SplitCase{"FirstSpaceSixth", "abcde fg", "abcde", " fg", "abcde"},
                      SplitCase{"ThreeByteWord", "abc def", "abc", " def", "abc def"}),
    CaseByName{});

TEST(LinkLine, ALineOfAnyLengthIsSplitWhole) {
    // Over 56000 bytes in all, so the split cannot rest on any small fixed buffer; the star in the
    // description still becomes a space.
    const std::string address = "http://example.org/" + std::string(6000, 'a');
    const std::string description = " " + std::string(50000, 'b') + "*end";
    limvar::ShownLink shown = limvar::splitLinkLine(address + description);
    EXPECT_EQ(shown.address, address);
    EXPECT_EQ(shown.description, " " + std::string(50000, 'b') + " end");
    EXPECT_EQ(limvar::doubleClickTarget(address + description), address);
}
