// The list file's line rules, the code page, and reading the list file.
#include "links/codepage.h"
#include "links/list_file.h"
#include "platform/files/file_access.h"
#include "platform/system/io_error.h"
#include "tests/support/case_name.h"
#include "tests/support/list_lines.h"
#include "tests/support/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using limvar::splitListLines;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// data is the file's raw bytes and lines the rows expected from them, with line ends and anything
// after a Ctrl-Z left out.
struct LineCase {
    const char* name;
    std::string data;
    std::vector<std::string> lines;
};

class LineRules : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineRules, SplitsAsTheFileIsRead) {
    EXPECT_THAT(splitListLines(GetParam().data).lines, ElementsAreArray(GetParam().lines));
}

// The rows of a list, as the bytes a loader reads in pieces of this size.
std::vector<std::string> cutInPieces(std::string_view data, std::size_t piece,
                                     std::size_t maxRows = limvar::kMaxListLines) {
    // Bytes go into rows first, and the cutter turns what has been committed into rows, stopping
    // at maxRows.
    limvar::LinkRows rows;
    limvar::RowCutter cutter(rows, maxRows);
    for (std::size_t at = 0;; at += piece) {
        // min keeps substr from throwing once at passes the end; the first empty piece means the
        // data is over, and only then is finish() called.
        const std::string_view next = data.substr(std::min(at, data.size()), piece);
        if (next.empty()) {
            cutter.finish();
            break;
        }
        // room(n) hands out space for n bytes, and commit(n) must follow the copy before cut()
        // sees them.
        std::copy(next.begin(), next.end(), rows.room(next.size()));
        rows.commit(next.size());
        // A false result stops the feed without finish(), as when maxRows rows are cut in the
        // two-row case further down.
        if (!cutter.cut())
            break;
    }
    std::vector<std::string> out;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Nothing is erased here, so each row's file line must equal its own index.
        EXPECT_EQ(rows.fileLine(i), static_cast<long long>(i));
        out.emplace_back(rows.bytes(i));
    }
    return out;
}

// A line end or a Ctrl-Z may fall on any boundary between two reads.
TEST_P(LineRules, CutsTheSameWhereverTheReadsEnd) {
    const std::string& data = GetParam().data;
    // Piece 1 puts a read boundary between every two bytes; piece size+1 hands over all the data
    // in one read before the empty one.
    for (std::size_t piece = 1; piece <= data.size() + 1; ++piece)
        EXPECT_THAT(cutInPieces(data, piece), ElementsAreArray(GetParam().lines)) << piece;
}

// How readable data ends, told from its last bytes alone.
limvar::DataEnd endOf(std::string_view data) {
    // With no Ctrl-Z, find gives npos and substr keeps all the data.
    const std::string_view readable = data.substr(0, data.find('\x1A'));
    // For example, a CRLF b CR ends as BareCr although its lines are a and b. Likewise a CR Ctrl-Z
    // CRLF ends as BareCr, because the bytes after the Ctrl-Z are not looked at.
    if (readable.empty() || readable.ends_with("\r\n"))
        return limvar::DataEnd::LineEnd;
    return readable.ends_with('\r') ? limvar::DataEnd::BareCr : limvar::DataEnd::InLine;
}

// An append counts the lines without cutting them: the same count, and the
// same end, wherever the reads end.
TEST_P(LineRules, CountsWhatItCutsWhereverTheReadsEnd) {
    const std::string& data = GetParam().data;
    for (std::size_t piece = 1; piece <= data.size() + 1; ++piece) {
        limvar::LineScanner scanner;
        for (std::size_t at = 0; at < data.size(); at += piece)
            if (!scanner.count(std::string_view(data).substr(at, piece)))
                break;
        scanner.finish([](const limvar::LineBounds&) { return true; });
        EXPECT_EQ(scanner.lines(), GetParam().lines.size()) << piece;
        EXPECT_EQ(scanner.dataEnd(), endOf(data)) << piece;
    }
}

using namespace std::string_literals;

// CRLF or a lone CR ends a line, a lone LF is an ordinary byte, and CR CR LF gives a line and then
// an empty one. A Ctrl-Z ends the data wherever it falls, and a byte order mark or a NUL stays in
// its line.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, LineRules,
    ::testing::Values(
        LineCase{"Empty", "", {}}, LineCase{"ThreeCrLf", "a\r\nb\r\nc\r\n", {"a", "b", "c"}},
        LineCase{"NoFinalLineEnd", "a\r\nb", {"a", "b"}},
        LineCase{"EmptyLineInTheMiddle", "a\r\n\r\nb\r\n", {"a", "", "b"}},
        LineCase{"OnlyCrLf", "\r\n", {""}}, LineCase{"BareCr", "a\rb\rc", {"a", "b", "c"}},
        LineCase{"BareLfIsAByte", "a\nb\nc\n", {"a\nb\nc\n"}},
        LineCase{"CrCrLf", "a\r\r\nb", {"a", "", "b"}}, LineCase{"LfCr", "a\n\rb", {"a\n", "b"}},
        LineCase{"EndsWithABareCr", "a\r\nb\r", {"a", "b"}},
        LineCase{"BareCrBeforeCtrlZ", "a\r\x1A\r\n", {"a"}},
        LineCase{"CtrlZAfterCrLf", "a\r\n\x1A", {"a"}},
        LineCase{"CtrlZInTheMiddle",
                 "a\r\nbc\x1A"
                 "de\r\nf\r\n",
                 {"a", "bc"}},
        LineCase{"CtrlZAtLineStart",
                 "a\r\n\x1A"
                 "b\r\n",
                 {"a"}},
        LineCase{"CtrlZFirst",
                 "\x1A"
                 "abc",
                 {}},
        LineCase{
            "ByteOrderMarkBelongsToTheLine", "\xEF\xBB\xBFhttp://a\r\n", {"\xEF\xBB\xBFhttp://a"}},
        LineCase{"NulBytesAreKept", "a\0b\r\n"s, {"a\0b"s}},
        LineCase{"Cyrillic",
                 "site \xCC\xEE\xE9 \xF1\xE0\xE9\xF2\r\n",
                 {"site \xCC\xEE\xE9 \xF1\xE0\xE9\xF2"}}),
    CaseByName{});

// Line i holds the number i followed by CRLF, so the text of the last row kept is its index.
std::string numberedLines(int n) {
    std::string s;
    for (int i = 0; i < n; ++i)
        s += std::to_string(i) + "\r\n";
    return s;
}

TEST(LineLimit, StopsAfterThe50001stLine) {
    struct {
        int inFile;
        std::size_t kept;
        bool truncated;
    } cases[] = {{50000, 50000, false}, {50001, 50001, true}, {60000, 50001, true}};
    for (auto c : cases) {
        limvar::LoadedLines loaded = splitListLines(numberedLines(c.inFile));
        EXPECT_EQ(loaded.lines.size(), c.kept) << c.inFile;
        EXPECT_EQ(loaded.truncated, c.truncated) << c.inFile;
        EXPECT_EQ(loaded.lines.back(), std::to_string(c.kept - 1));
    }
}

TEST(LineLimit, ReadingStopsAfterThe50001stLine) {
    TempDir dir;
    // Past the limit the file holds a line the list never reads: a Ctrl-Z
    // there would end nothing, and lines past it are not looked at.
    writeBytes("Murvik.txt", numberedLines(60000) + "tail");
    // The file holds 60000 lines and a tail with no line end. Rows stop at kMaxListLines, and
    // bytes(50000) reading 50000 shows the cap reaches at least the 50001st line.
    limvar::LoadedRows loaded = limvar::readListRows();
    ASSERT_EQ(loaded.rows.size(), limvar::kMaxListLines);
    EXPECT_TRUE(loaded.truncated);
    EXPECT_EQ(loaded.rows.bytes(0), "0");
    EXPECT_EQ(loaded.rows.bytes(50000), "50000");
    // Three lines fed two bytes at a time, with a cap of two rows, yield only the first two.
    EXPECT_EQ(cutInPieces(numberedLines(3), 2, 2), (std::vector<std::string>{"0", "1"}));
}

TEST(ListRows, AddInsertEraseAndARemovedFileLine) {
    limvar::LinkRows rows;
    rows.add("a", 0);
    rows.add("c", 2);
    rows.insert(1, "b", 1);
    rows.add(std::string(3u << 20, 'x'), 3); // the block grows, the rows keep their bytes
    rows.erase(0);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows.bytes(0), "b");
    EXPECT_EQ(rows.bytes(1), "c");
    EXPECT_EQ(rows.bytes(2).size(), 3u << 20);
    EXPECT_EQ(rows.fileLine(0), 0);
    EXPECT_EQ(rows.fileLine(1), 1);
    EXPECT_EQ(rows.fileLine(2), 2);
    rows.clear();
    EXPECT_TRUE(rows.empty());
}

TEST(LineSpans, GiveWhereEachLineAndItsSuccessorStart) {
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    // begin is where a line starts and next is where the following one starts, past its line end:
    // CRLF adds 2 and a lone CR adds 1. The last line's next is the data's size, 7, and the
    // callback returns true to go on.
    limvar::forEachReferenceLine("ab\r\nc\rd", [&](const limvar::ReferenceLine& l) {
        spans.emplace_back(l.begin, l.next);
        return true;
    });
    EXPECT_THAT(spans, ElementsAre(std::pair<std::size_t, std::size_t>{0, 4},
                                   std::pair<std::size_t, std::size_t>{4, 6},
                                   std::pair<std::size_t, std::size_t>{6, 7}));
}

TEST(CodePage, EveryByteSurvivesTheRoundTrip) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    // All 256 byte values, 0x98 included, must survive Windows-1251 to UTF-8 and back;
    // utf8ToCp1251 returns an empty optional when it cannot convert.
    std::optional<std::string> back = limvar::utf8ToCp1251(limvar::cp1251ToUtf8(all));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, all);
}

TEST(CodePage, KnownCharacters) {
    EXPECT_EQ(limvar::cp1251ToUtf8("\xCB\xE8\xEC\xE2\xE0\xF0\xFC"), "Лимварь");
    EXPECT_EQ(limvar::cp1251ToUtf8("\xA8\xB8\xB9\x88\x98"), "Ёё№€\xC2\x98");
    EXPECT_EQ(limvar::utf8ToCp1251("Ёж — «№»"), "\xA8\xE6 \x97 \xAB\xB9\xBB");
}

TEST(CodePage, TextItCannotHoldIsRefusedNotReplaced) {
    EXPECT_EQ(limvar::utf8ToCp1251("中文"), std::nullopt);
    EXPECT_EQ(limvar::utf8ToCp1251("a😀"), std::nullopt);
    EXPECT_EQ(limvar::utf8ToCp1251("é"), std::nullopt);    // Latin-1 letter, not in the code page
    EXPECT_EQ(limvar::utf8ToCp1251("\xC3"), std::nullopt); // cut short
}

TEST(CodePage, EveryByteSurvivesTheRoundTripThroughTheBoxesText) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    const std::u16string text = limvar::cp1251ToUtf16(all);
    // Each Windows-1251 byte becomes exactly one UTF-16 unit, so the sizes match.
    EXPECT_EQ(text.size(), all.size());
    EXPECT_EQ(limvar::utf16ToCp1251(text), all);
    EXPECT_EQ(limvar::cp1251ToUtf16("\xCB\xE8\xEC\xE2\xE0\xF0\xFC"), u"Лимварь");
}

TEST(CodePage, BoxTextItCannotHoldIsRefused) {
    EXPECT_EQ(limvar::utf16ToCp1251(u"中文"), std::nullopt);
    EXPECT_EQ(limvar::utf16ToCp1251(u"a😀"), std::nullopt);
    EXPECT_EQ(limvar::utf16ToCp1251(std::u16string(1, char16_t(0xD800))), std::nullopt);
    EXPECT_EQ(limvar::utf16ToCp1251(u"Ёж — «№»"), "\xA8\xE6 \x97 \xAB\xB9\xBB");
}

TEST(CodePage, BoxTextToUtf8AndBack) {
    EXPECT_EQ(limvar::utf16ToUtf8(u"http://例え.jp/Ёлка 😀"), "http://例え.jp/Ёлка 😀");
    EXPECT_EQ(limvar::utf8ToUtf16("http://例え.jp/Ёлка 😀"), u"http://例え.jp/Ёлка 😀");
    // Unlike the code-page conversions, these put U+FFFD in place of an unpaired surrogate or a
    // cut-short UTF-8 sequence instead of failing.
    EXPECT_EQ(limvar::utf16ToUtf8(std::u16string(1, char16_t(0xDC00))), "\xEF\xBF\xBD");
    EXPECT_EQ(limvar::utf8ToUtf16("a\xC3"), u"a\uFFFD");
}

TEST(ListFile, NameIsMatchedWithoutRegardToCase) {
    TempDir dir;
    EXPECT_FALSE(limvar::listFileExists());
    writeBytes("MURVIK.TXT", "x\r\n");
    EXPECT_TRUE(limvar::listFileExists());
    // listFilePath gives the name as it is spelled on disk, and both readers find the file under
    // that spelling.
    EXPECT_EQ(limvar::listFilePath(), "MURVIK.TXT");
    EXPECT_THAT(limvar::readListFile().lines, ElementsAre("x"));
    limvar::LoadedRows loaded = limvar::readListRows();
    ASSERT_EQ(loaded.rows.size(), 1u);
    EXPECT_EQ(loaded.rows.bytes(0), "x");
}

TEST(ListFile, ADirectoryOfThatNameIsNoListFile) {
    TempDir dir;
    // A directory under the list's name neither counts as the list nor can be overwritten:
    // createEmptyFile must throw IoError with kAccessDenied, and FAIL is reached only if it
    // returns.
    std::filesystem::create_directory("Murvik.txt");
    EXPECT_FALSE(limvar::listFileExists());
    try {
        limvar::createEmptyFile("Murvik.txt");
        FAIL() << "created a file over a directory";
    } catch (const limvar::IoError& e) {
        EXPECT_EQ(e.code(), limvar::kAccessDenied);
    }
}
