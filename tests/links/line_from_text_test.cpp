// Text from elsewhere made into a list line: what the line holds and what
// was counted as changed, also where an address has no host at all.
#include "links/codepage.h"
#include "links/line_from_text.h"
#include "tests/support/case_name.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// address and description go to lineFromText, and the three counts must equal the TextLine fields
// of the same names. In OutsideTheCodePage the é of the host and the ü of the path make encoded 2,
// and the é and ½ of the description make replaced 2.
struct TextCase {
    const char* name;
    std::string address;
    std::string description;
    std::string line; // UTF-8 of the Windows-1251 line
    std::size_t encoded, replaced, dropped;
};
void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.name;
}

// n copies of s joined; zero or a negative n gives an empty string.
std::string repeated(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

class LineFromText : public ::testing::TestWithParam<TextCase> {};

TEST_P(LineFromText, GivesTheLineAndCountsTheChanges) {
    const TextCase& c = GetParam();
    const limvar::TextLine t = limvar::lineFromText(c.address, c.description);
    // t.line holds Windows-1251 bytes, turned back to UTF-8 here so that the expected lines can be
    // written as UTF-8 literals.
    EXPECT_EQ(limvar::cp1251ToUtf8(t.line), c.line);
    EXPECT_EQ(t.encoded, c.encoded);
    EXPECT_EQ(t.replaced, c.replaced);
    EXPECT_EQ(t.dropped, c.dropped);
}

// In the address a space becomes a star and a star becomes %2A, so stars stay free to stand for
// spaces. When nothing of the description survives, as with the lone emoji, no separating space is
// added either.
INSTANTIATE_TEST_SUITE_P(
    Texts, LineFromText,
    ::testing::Values(
        TextCase{"Cyrillic", "https://www.example.org/статья/1?a=1&b=2", "Заголовок — тире",
                 "https://www.example.org/статья/1?a=1&b=2 Заголовок — тире", 0, 0, 0},
        TextCase{"SpaceAndStar", "http://a b/*c", "", "http://a*b/%2Ac", 0, 0, 0},
        TextCase{"OutsideTheCodePage", "http://café.example/menü", "Café “x” ½",
                 "http://xn--caf-dma.example/men%C3%BC Cafe “x” 1/2", 2, 2, 0},
        TextCase{"ControlCharacters", "a\tb\x7F", "x\ty\nz", "a%09b%7F x y z", 0, 0, 0},
        TextCase{"BrokenUtf8", "http://x/\xFF",
                 "a\xFF"
                 "b😀",
                 "http://x/%FF ab", 1, 0, 2},
        TextCase{"NothingOfTheDescriptionStays", "http://x", "😀", "http://x", 0, 0, 1},
        TextCase{"OverlongForms", "\xC0\xAF", "\xC0\x80", "/  ", 0, 0, 0},
        TextCase{"UserAndPort", "ftp://us er@хост.рф:21/путь", "Ёё №5",
                 "ftp://us*er@хост.рф:21/путь Ёё №5", 0, 0, 0},
        // An empty host ends at once.
        TextCase{"EmptyHost", "http:///x", "t", "http:///x t", 0, 0, 0},
        TextCase{"EmptyHostAfterUser", "http://u@/x?q", "", "http://u@/x?q", 0, 0, 0},
        // Longer than the room made for it at first, in blocks of thousands.
        TextCase{"LongerThanItsText", "http://x/" + repeated("ü", 3000), repeated("ж½", 3000),
                 "http://x/" + repeated("%C3%BC", 3000) + " " + repeated("ж1/2", 3000), 3000, 3000,
                 0}),
    CaseByName{});

// appendLineFromText adds the line straight after the text, with no line end of its own, and adds
// its counts to those already in counts, leaving counts.line untouched. The first call gives
// encoded 1 for the é in the host and dropped 1 for the emoji; the second gives replaced 1.
TEST(AppendLineFromText, AddsAfterWhatTheTextHoldsAndCountsOn) {
    std::string text = "old\r\n";
    limvar::TextLine counts;
    counts.line = "untouched";
    limvar::appendLineFromText(text, "http://é", "😀", counts);
    text += "\r\n";
    limvar::appendLineFromText(text, "http://x", "é", counts);
    EXPECT_EQ(text, "old\r\nhttp://xn--9ca\r\nhttp://x e");
    EXPECT_EQ(counts.encoded, 1u);
    EXPECT_EQ(counts.replaced, 1u);
    EXPECT_EQ(counts.dropped, 1u);
    EXPECT_EQ(counts.line, "untouched");
}

} // namespace
