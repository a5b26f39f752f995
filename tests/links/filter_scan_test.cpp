// Finding the lines that hold a text: the line rules, the letter case, the
// limit, block boundaries and read errors.
#include "links/filter_scan.h"

#include "links/list_file.h"
#include "links/lower_case.h"
#include "platform/files/file_access.h"
#include "tests/support/case_name.h"
#include "tests/support/list_lines.h"
#include "tests/support/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <optional>
#include <random>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using namespace std::string_literals;

namespace {

using Found = std::vector<std::pair<std::string, std::size_t>>;

// Hands out the data in pieces of at most `piece` bytes, whatever is asked.
limvar::ReadBlock readFrom(const std::string& data, std::size_t piece = SIZE_MAX) {
    // The position sits behind a shared_ptr, so every copy of the returned std::function advances
    // one shared offset. The data is captured by value and outlives the caller's string.
    auto pos = std::make_shared<std::size_t>(0);
    return [data, pos, piece](char* buffer, std::size_t n) {
        // Each call gives the smallest of the request, the piece and what is left, and returns 0
        // once everything has been handed out.
        std::size_t k = std::min({n, piece, data.size() - *pos});
        std::copy_n(data.data() + *pos, k, buffer);
        *pos += k;
        return k;
    };
}

// What the scan handed out, and how it ended.
struct Scanned {
    Found lines;
    limvar::FilterOutcome outcome;
};

// Runs filterLines with the given block size and collects each line with its index.
Scanned scan(const limvar::ReadBlock& read, const std::string& text,
             std::size_t block = limvar::kFilterBlockSize) {
    Scanned s;
    s.outcome = limvar::filterLines(
        read, text, [&](std::string_view line, std::size_t i) { s.lines.emplace_back(line, i); },
        block);
    return s;
}

// Runs filterListFile, which opens the list file itself instead of taking a ReadBlock.
Scanned scanListFile(const std::string& text) {
    Scanned s;
    s.outcome = limvar::filterListFile(
        text, [&](std::string_view line, std::size_t i) { s.lines.emplace_back(line, i); });
    return s;
}

// What the filter must find, by the plainest means: every readable line in
// small letters, searched for the text in small letters.
Found reference(const std::string& data, const std::string& text) {
    Found out;
    std::size_t index = 0;
    std::string small = limvar::lowerCase(text);
    limvar::forEachReferenceLine(data, [&](const limvar::ReferenceLine& l) {
        // The empty-text test is needed because find("") would match every line, while an empty
        // filter text must find none.
        if (!text.empty() && limvar::lowerCase(l.text).find(small) != std::string::npos)
            out.emplace_back(std::string(l.text), index);
        ++index;
        return out.size() < limvar::kMaxListLines;
    });
    return out;
}

struct ScanCase {
    const char* name;
    std::string data;
    std::string text;
    Found expected;
};

void PrintTo(const ScanCase& c, std::ostream* os) {
    *os << c.name;
}

class FilterScan : public ::testing::TestWithParam<ScanCase> {};

// "a Мой Сайт" and the like, in Windows-1251.
const std::string kMySite = "a \xCC\xEE\xE9 \xD1\xE0\xE9\xF2";
const std::string kOther = "b \xE4\xF0\xF3\xE3\xEE\xE5";

} // namespace

// Every case runs at several block sizes and must give the same lines each time. The last check
// keeps the table honest against the plain search.
TEST_P(FilterScan, FindsTheLinesAsStoredWithTheirIndices) {
    const ScanCase& c = GetParam();
    // Small blocks put block ends everywhere: inside a line, between CR and
    // LF, before and after a Ctrl-Z.
    for (std::size_t block : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7},
                              std::size_t{16}, std::size_t{33}, limvar::kFilterBlockSize}) {
        Scanned r = scan(readFrom(c.data), c.text, block);
        EXPECT_THAT(r.lines, ElementsAreArray(c.expected)) << "block " << block;
        EXPECT_EQ(r.outcome.matches, c.expected.size());
        EXPECT_FALSE(r.outcome.tooMany);
        EXPECT_FALSE(r.outcome.error);
    }
    EXPECT_THAT(reference(c.data, c.text), ElementsAreArray(c.expected)) << "the reference agrees";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FilterScan,
    ::testing::Values(
        ScanCase{"CyrillicCapitalsFindSmallLetters",
                 kMySite + "\r\n" + kOther + "\r\n",
                 "\xD1\xC0\xC9\xD2", // САЙТ
                 {{kMySite, 0}}},
        ScanCase{"CyrillicSmallLettersFindCapitals",
                 kOther + "\r\n" + kMySite + "\r\n",
                 "\xEC\xEE\xE9 \xF1\xE0\xE9\xF2", // мой сайт
                 {{kMySite, 1}}},
        ScanCase{"LatinInBothCases",
                 "http://Example.ORG/Path\r\nhttp://other\r\nEXAMPLE\r\n",
                 "eXaMpLe",
                 {{"http://Example.ORG/Path", 0}, {"EXAMPLE", 2}}},
        ScanCase{"YoIsNotYe",
                 "\xA8\xCB\xCA\xC0\r\n\xC5\xCB\xCA\xC0\r\n\xB8\xEB\xEA\xE0\r\n", // ЁЛКА ЕЛКА ёлка
                 "\xB8\xEB\xEA\xE0",
                 {{"\xA8\xCB\xCA\xC0", 0}, {"\xB8\xEB\xEA\xE0", 2}}},
        ScanCase{"OtherCyrillicCapitals",
                 "x \x80\x81\x8A\x8C\x8D\x8E\x8F\xA1\xA3\xA5\xAA\xAF\xB2\xBD\r\n",
                 "\x90\x83\x9A\x9C\x9D\x9E\x9F\xA2\xBC\xB4\xBA\xBF\xB3\xBE",
                 {{"x \x80\x81\x8A\x8C\x8D\x8E\x8F\xA1\xA3\xA5\xAA\xAF\xB2\xBD", 0}}},
        ScanCase{"DescriptionOnly",
                 "http://a \xCD\xEE\xE2\xEE\xF1\xF2\xE8\r\nhttp://b\r\n", // Новости
                 "\xED\xEE\xE2\xEE\xF1\xF2\xE8",
                 {{"http://a \xCD\xEE\xE2\xEE\xF1\xF2\xE8", 0}}},
        ScanCase{"StarAsStored",
                 "C:\\My*Docs x\r\nC:\\My Docs y\r\n",
                 "my*docs",
                 {{"C:\\My*Docs x", 0}}},
        ScanCase{"SpaceIsNoStar", "C:\\My*Docs x\r\n", "my docs", {}},
        ScanCase{"EmptyTextIsInNoLine", "a\r\n\r\nb\r\n", "", {}},
        ScanCase{"NothingAfterCtrlZ",
                 "site 1\r\nsite 2\x1Asite 3\r\nsite 4\r\n",
                 "site",
                 {{"site 1", 0}, {"site 2", 1}}},
        ScanCase{"TextAcrossCtrlZIsNotFound",
                 "ab\x1A"
                 "cd\r\n",
                 "bc",
                 {}},
        ScanCase{"LastLineWithoutLineEnd", "a\r\nxyz", "Y", {{"xyz", 1}}},
        ScanCase{"IndicesCountEmptyLinesAndBareCr",
                 "\r\n\r\nq1\rq2\r\r\nQ3",
                 "q",
                 {{"q1", 2}, {"q2", 3}, {"Q3", 5}}},
        ScanCase{"BareLfIsPartOfTheLine", "a\nB\nc\r\nb\n", "a\nb", {{"a\nB\nc", 0}}},
        ScanCase{
            "LfOfALineEndIsNoPartOfALine", "x\r\nabc\r\n\r\n\nabc\r\n", "\nABC", {{"\nabc", 3}}},
        ScanCase{"TextWithACrIsInNoLine", "a\r\nb\r\n", "a\r\nb", {}},
        ScanCase{"ALineIsFoundOnce", "aaaa aaaa\r\n", "aa", {{"aaaa aaaa", 0}}},
        ScanCase{"NulBytes", "a\0B\r\n"s, "\0b"s, {{"a\0B"s, 0}}},
        ScanCase{"SignsHaveNoCase", "\xB9 1\r\n\x88 2\r\n", "\xB9", {{"\xB9 1", 0}}}),
    CaseByName{});

// The seed is fixed, so a failing round can be repeated. The last three alphabet bytes are CR, LF
// and Ctrl-Z, which the text never holds, though a quarter of the texts start with an LF.
TEST(FilterScanAgreement, RandomDataInAnyBlocksAsThePlainSearch) {
    // Bytes that matter to the line rules and to the letter case.
    const std::string alphabet = "aAbB\xE0\xC0\xB8\xA8 \r\n\x1A";
    std::mt19937 random(1251);
    for (int round = 0; round < 3000; ++round) {
        std::string data;
        std::size_t length = random() % 400;
        bool longLines = round % 2 == 1;
        for (std::size_t i = 0; i < length; ++i) {
            char b = alphabet[random() % alphabet.size()];
            // Only 1 pick in 8 keeps a Ctrl-Z, because everything after the first one is
            // unreadable.
            if (b == '\x1A' && random() % 8 != 0)
                b = 'a'; // keep most of the data readable
            // In odd rounds, 7 of 8 CR and LF bytes become 'b', which gives longer lines that
            // cross more block ends.
            if (longLines && (b == '\r' || b == '\n') && random() % 8 != 0)
                b = 'b';
            data += b;
        }
        std::string text;
        for (std::size_t i = 0, n = 1 + random() % 3; i < n; ++i)
            text += alphabet[random() % (alphabet.size() - 3)]; // no CR, LF or Ctrl-Z
        if (random() % 4 == 0)
            text = "\n" + text;
        std::size_t block = 1 + random() % 40;
        // The reader's piece size differs from the block size, so the scan also gets reads shorter
        // than it asked for.
        std::size_t piece = 1 + random() % 50;
        Scanned r = scan(readFrom(data, piece), text, block);
        ASSERT_EQ(r.lines, reference(data, text))
            << "round " << round << ", block " << block << ", piece " << piece;
    }
}

TEST(FilterScanLimit, StopsAtThe50001stMatch) {
    struct {
        int matching;
        std::size_t kept;
        bool tooMany;
    } cases[] = {{50000, 50000, false}, {50001, 50001, true}, {60000, 50001, true}};
    for (auto c : cases) {
        std::string data;
        for (int i = 0; i < c.matching; ++i)
            data += "other\r\nLine " + std::to_string(i) + "\r\n";
        Scanned r = scan(readFrom(data), "LINE");
        ASSERT_EQ(r.lines.size(), c.kept) << c.matching;
        EXPECT_EQ(r.outcome.matches, c.kept);
        EXPECT_EQ(r.outcome.tooMany, c.tooMany) << c.matching;
        EXPECT_EQ(r.lines.back().first, "Line " + std::to_string(c.kept - 1));
        EXPECT_EQ(r.lines.back().second, 2 * c.kept - 1);
    }
}

// The first call gives 10 bytes, "site 1\r\nsi", and the second throws. Only the complete first
// line is reported. The partial "si" is not, and the error keeps its code.
TEST(FilterScanErrors, AReadErrorKeepsTheMatchesFoundBefore) {
    std::string data = "site 1\r\nsite 2\r\nsite 3\r\n";
    std::size_t calls = 0;
    limvar::ReadBlock failing = [&](char* buffer, std::size_t n) -> std::size_t {
        if (calls++ == 1)
            throw limvar::IoError(limvar::kAccessDenied);
        std::size_t k = std::min<std::size_t>(n, 10); // "site 1\r\nsi"
        std::copy_n(data.data(), k, buffer);
        return k;
    };
    Scanned r = scan(failing, "SITE", 16);
    EXPECT_THAT(r.lines, ElementsAre(std::pair<std::string, std::size_t>{"site 1", 0}));
    EXPECT_EQ(r.outcome.matches, 1u);
    ASSERT_TRUE(r.outcome.error);
    EXPECT_EQ(r.outcome.error->code(), limvar::kAccessDenied);
}

TEST(FilterListFile, ReadsTheListFileByAnyCaseOfItsName) {
    TempDir dir;
    writeBytes("MURVIK.txt", "http://A\r\nhttp://b\r\nA\r\n");
    Scanned r = scanListFile("a");
    EXPECT_THAT(r.lines, ElementsAre(std::pair<std::string, std::size_t>{"http://A", 0},
                                     std::pair<std::string, std::size_t>{"A", 2}));
    EXPECT_FALSE(r.outcome.error);
}

// While the ExclusiveFile is held, the scan must fail with kSharingViolation and report no lines.
// The writer is released only after the scan.
TEST(FilterListFile, AFileHeldByAWriterIsError32) {
    TempDir dir;
    writeBytes("Murvik.txt", "a\r\n");
    std::optional<limvar::ExclusiveFile> writer;
    writer.emplace("Murvik.txt", limvar::ExclusiveFile::IfMissing::Fail);
    Scanned r = scanListFile("a");
    writer.reset();
    EXPECT_THAT(r.lines, IsEmpty());
    ASSERT_TRUE(r.outcome.error);
    EXPECT_EQ(r.outcome.error->code(), limvar::kSharingViolation);
}

// Every thousandth line holds NEWS, so 40 lines match and the last one is at 39999. The file is
// more than two blocks long, so the matches fall across block boundaries.
TEST(FilterListFile, AFileLargerThanABlock) {
    TempDir dir;
    std::string data;
    for (int i = 0; i < 40000; ++i)
        data += (i % 1000 == 999 ? "http://x/NEWS" : "http://x/page") + std::to_string(i) + "\r\n";
    ASSERT_GT(data.size(), 2 * limvar::kFilterBlockSize);
    writeBytes("Murvik.txt", data);
    Scanned r = scanListFile("news");
    EXPECT_EQ(r.lines, reference(data, "news"));
    ASSERT_EQ(r.lines.size(), 40u);
    EXPECT_EQ(r.lines.back().second, 39999u);
}
