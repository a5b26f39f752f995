// How every face draws a list row: the start of the line, control bytes as
// marks.
#include "form/shown_row.h"
#include "links/codepage.h"
#include "tests/support/case_name.h"

#include <gtest/gtest.h>

struct ShownRowCase {
    const char* name;
    std::string bytes;
    std::u16string shown;
};
void PrintTo(const ShownRowCase& c, std::ostream* os) {
    *os << c.name;
}

class ShownRow : public ::testing::TestWithParam<ShownRowCase> {};

TEST_P(ShownRow, IsTheStartOfTheLineWithControlBytesAsMarks) {
    EXPECT_EQ(shownRow(GetParam().bytes), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ShownRow,
    ::testing::Values(ShownRowCase{"Plain", "http://x.ru \xD1\xE0\xE9\xF2", u"http://x.ru Сайт"},
                      ShownRowCase{"ControlBytes",
                                   std::string("a\tb\nc\0d\x7F"
                                               "e\x1F",
                                               10),
                                   u"a\uFFFDb\uFFFDc\uFFFDd\uFFFDe\uFFFD"},
                      // 0x98, undefined in the code page, stands for the C1
                      // control U+0098: a control, drawn as the mark.
                      ShownRowCase{"Byte98", "a\x98", u"a\uFFFD"},
                      ShownRowCase{"MarkupAsItIs", "<b>&amp;</b>", u"<b>&amp;</b>"},
                      ShownRowCase{"Empty", "", u""}),
    CaseByName{});

// Each of the 256 bytes alone: the mark for exactly the controls (0x00 to
// 0x1F, 0x7F and 0x98), its own character for every other; the console and
// the reports hold to the same bytes (tests/cli/cli_test.cpp, page_title_test).
TEST(ShownRowOfEachByte, IsTheMarkForTheControlsOnly) {
    for (unsigned b = 0; b < 256; ++b) {
        const bool control = b < 0x20 || b == 0x7F || b == 0x98;
        const std::string byte(1, static_cast<char>(b));
        const std::u16string shown =
            control ? u"\uFFFD" : std::u16string(1, limvar::kCp1251ToUnicode[b]);
        EXPECT_EQ(shownRow(byte), shown) << "byte " << b;
    }
}

// A 16 MB line: its first 1,024 bytes, so that a repaint takes no longer
// than for a short one.
TEST(ShownRowOfAHugeLine, IsItsFirst1024Bytes) {
    std::string line(16 * 1024 * 1024, '\xE0'); // а
    line.replace(0, 4, "http");
    const std::u16string shown = shownRow(line);
    ASSERT_EQ(shown.size(), kShownRowBytes);
    EXPECT_EQ(shown.substr(0, 5), u"httpа");
    EXPECT_EQ(shown.back(), u'а');
}
