// The lines the link commands print: a detail from a server is drawn as the
// list's bytes are, its controls as the mark, so that it stays one field of
// one line and never reaches a terminal as a control.
#include "care/report.h"
#include "tests/support/case_name.h"

#include <gtest/gtest.h>

namespace {

struct DetailCase {
    const char* name;
    std::string detail; // UTF-8, as a server sent it
    std::string shown;
};
void PrintTo(const DetailCase& c, std::ostream* os) {
    *os << c.name;
}

class ShownDetail : public ::testing::TestWithParam<DetailCase> {};

TEST_P(ShownDetail, DrawsEachControlAsTheMark) {
    EXPECT_EQ(limvar::shownDetail(GetParam().detail), GetParam().shown);
    EXPECT_EQ(limvar::reportLine("ERROR", 7, "http://a.invalid/", GetParam().detail),
              "ERROR      7 http://a.invalid/ " + GetParam().shown + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Details, ShownDetail,
    ::testing::Values(
        DetailCase{"Plain", "301 to https://b.invalid/ Пример", "301 to https://b.invalid/ Пример"},
        DetailCase{"TabLineBreakAndEscape", "a\tb\r\nc\x1B[2Jd\x7F",
                   "a\xEF\xBF\xBD"
                   "b\xEF\xBF\xBD\xEF\xBF\xBD"
                   "c\xEF\xBF\xBD[2Jd\xEF\xBF\xBD"},
        // C1 controls in UTF-8: CSI (U+009B) and SOS (U+0098), which some
        // terminals obey as ESC [ and ESC X.
        DetailCase{"C1Controls",
                   "a\xC2\x9B"
                   "2Jb\xC2\x98"
                   "c",
                   "a\xEF\xBF\xBD"
                   "2Jb\xEF\xBF\xBD"
                   "c"},
        // The characters next to them are text: U+00A0, U+00E9, U+0416.
        DetailCase{"NextToC1", "\xC2\xA0\xC3\xA9\xD0\x96", "\xC2\xA0\xC3\xA9\xD0\x96"},
        // A lone lead byte at the end stays as it is.
        DetailCase{"LoneLeadByte", "x\xC2", "x\xC2"}),
    CaseByName{});

} // namespace
