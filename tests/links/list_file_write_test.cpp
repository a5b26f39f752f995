// Writing the list file and its copies, the same on every side: what lands
// on disk, in place or as a new file, and what another writer's lock does.
#include "links/list_copies.h"
#include "links/list_file.h"
#include "links/list_file_write.h"
#include "platform/files/file_access.h"
#include "platform/system/io_error.h"
#include "tests/links/file_identity.h"
#include "tests/links/list_test_data.h"
#include "tests/support/case_name.h"
#include "tests/support/list_lines.h"
#include "tests/support/temp_dir.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <optional>
#include <random>

using namespace limvar;
using namespace std::string_literals;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

// One append: the bytes before it (a missing value means no list file is written at all), the text
// to add, the exact bytes expected afterwards and the index appendListLine must return.
struct AppendCase {
    const char* name;
    std::optional<std::string> before; // nothing: no list file
    std::string text;
    std::string after;
    long long line; // the new line's index among the file's lines
};
// gtest prints a case's parameter through this overload, so a failing case shows only its name and
// not its long byte strings.
void PrintTo(const AppendCase& c, std::ostream* os) {
    *os << c.name;
}

class Append : public ::testing::TestWithParam<AppendCase> {
protected:
    TempDir dir;
};

TEST_P(Append, PutsTheLineWhereTheNextLoadReadsIt) {
    const AppendCase& c = GetParam();
    if (c.before)
        writeBytes("Murvik.txt", *c.before);
    EXPECT_EQ(appendListLine(c.text), c.line);
    EXPECT_EQ(readBytes("Murvik.txt"), c.after);
    // Reloading through readListFile checks the returned index against how a load splits the file,
    // not just against the raw bytes.
    std::vector<std::string> lines = readListFile().lines;
    // Guards the indexing below: if a load yields no more lines than the index, lines[c.line]
    // would read past the end.
    ASSERT_GT(lines.size(), static_cast<std::size_t>(c.line));
    EXPECT_EQ(lines[static_cast<std::size_t>(c.line)], c.text);
    EXPECT_EQ(lines.size(), static_cast<std::size_t>(c.line) + 1) << "the new line is the last";
    EXPECT_THAT(folderEntries(), ElementsAre("Murvik.txt")) << "no temporary file left";
}

// kNear is 128 bytes long, so its Ctrl-Z is the 128th byte from the end; kJustFar is one byte
// longer.
const std::string kNear = "\x1A" + bytesOf('t', 127);    // Ctrl-Z exactly 128 before the end
const std::string kJustFar = "\x1A" + bytesOf('t', 128); // 129 before the end
const std::string kCyrillic = "\xF1\xE0\xE9\xF2.\xF0\xF4 \xCC\xEE\xE9"; // "сайт.рф Мой"

// Line ends are CR or CR LF, and a bare LF is ordinary text. So a, LF, b, LF is one unended line:
// the append first adds CR LF and returns 1. The file a, CR, CR LF, b holds a, an empty line and
// b, so the new line is index 3. A Ctrl-Z within the last 128 bytes is cut along with everything
// after it. Further back it stays, and the new line goes in front of it. When there are two, the
// first Ctrl-Z decides.
INSTANTIATE_TEST_SUITE_P(
    Cases, Append,
    ::testing::Values(
        AppendCase{"MissingFile", std::nullopt, "abc", "abc\r\n", 0},
        AppendCase{"EmptyFile", "", "abc", "abc\r\n", 0},
        AppendCase{"AfterCrLf", "a\r\nb\r\n", "abc", "a\r\nb\r\nabc\r\n", 2},
        AppendCase{"NoFinalLineEnd", "a\r\nb", "abc", "a\r\nb\r\nabc\r\n", 2},
        AppendCase{"AfterABareCr", "a\r", "abc", "a\rabc\r\n", 1},
        // That LF would otherwise end the bare CR's line and leave the text.
        AppendCase{"TextStartingWithLfAfterABareCr", "a\r", "\nb", "a\r\n\nb\r\n", 1},
        AppendCase{"TextStartingWithLfAfterCrLf", "a\r\n", "\nb", "a\r\n\nb\r\n", 1},
        AppendCase{"TextStartingWithLfBeforeAFarCtrlZ", "a\r" + kFar, "\nb", "a\r\n\nb\r\n" + kFar,
                   1},
        AppendCase{"BareLfIsNoLineEnd", "a\nb\n", "abc", "a\nb\n\r\nabc\r\n", 1},
        AppendCase{"CrCrLf", "a\r\r\nb", "abc", "a\r\r\nb\r\nabc\r\n", 3},
        AppendCase{"LfAfterTheLastCr", "a\r\n\nb\r\n", "abc", "a\r\n\nb\r\nabc\r\n", 2},
        AppendCase{"EmptyLastLine", "a\r\n\r\n", "abc", "a\r\n\r\nabc\r\n", 2},
        AppendCase{"CtrlZAtTheEndIsCut", "a\r\n\x1A", "abc", "a\r\nabc\r\n", 1},
        AppendCase{"CtrlZ128FromTheEndIsCut", "a\r\n" + kNear, "abc", "a\r\nabc\r\n", 1},
        AppendCase{"CtrlZInsideTheLastLineIsCut", "a\r\nb\x1Axy", "abc", "a\r\nb\r\nabc\r\n", 2},
        AppendCase{"CtrlZ129FromTheEndStays", "a\r\n" + kJustFar, "abc", "a\r\nabc\r\n" + kJustFar,
                   1},
        AppendCase{"CtrlZFarFromTheEndStays", "a\r\nb\r\n" + kFar, "abc",
                   "a\r\nb\r\nabc\r\n" + kFar, 2},
        AppendCase{"CtrlZFarInsideALine", "a\r\nb" + kFar, "abc", "a\r\nb\r\nabc\r\n" + kFar, 2},
        AppendCase{"FirstOfTwoCtrlZCounts", "a\r\n" + kFar + "\x1A", "abc",
                   "a\r\nabc\r\n" + kFar + "\x1A", 1},
        AppendCase{"CyrillicText", "a\r\n", kCyrillic, "a\r\n" + kCyrillic + "\r\n", 1}),
    CaseByName{});

// The list file is found whatever the case of its name, and the append writes into that spelling
// instead of creating Murvik.txt beside it.
TEST(AppendName, AnyCaseOfTheListFileIsAppendedTo) {
    TempDir dir;
    writeBytes("MURVIK.TXT", "a\r\n");
    EXPECT_EQ(appendListLine("b"), 1);
    EXPECT_EQ(readBytes("MURVIK.TXT"), "a\r\nb\r\n");
    EXPECT_THAT(folderEntries(), ElementsAre("MURVIK.TXT"));
}

// The new line's index agrees with the line rules whatever the file's size
// and however it ends: the file is read in blocks, and a line end can fall
// on either side of a block's edge.
TEST(AppendIndex, AgreesWithTheLineRulesAcrossBlockEdges) {
    TempDir dir;
    // A fixed seed keeps the random fill the same on each run, so any failing size can be
    // repeated.
    std::mt19937 random(4);
    const std::string alphabet = "abcdefghijklmno\r\n ";
    // The sizes sit just below, at and above 65536, and at 131072, so the chosen ending bytes land
    // on either side of those offsets.
    for (std::size_t size : {1, 2, 3, 65535, 65536, 65537, 65538, 131072, 200001}) {
        // Each ending tests whether the last bytes finish a line: LF then CR does, because of its
        // final CR; CR LF then LF does not, because a bare LF ends nothing.
        for (const std::string end : {"\r", "\r\n", "\n", "a", "\r\r", "\n\r", "\r\n\n"}) {
            // Skips endings longer than the file, such as CR LF when the size is 1.
            if (end.size() > size)
                continue;
            std::string data;
            // Random bytes fill up to size minus the ending's length, so data is exactly size
            // bytes.
            for (std::size_t i = end.size(); i < size; ++i)
                data += alphabet[random() % alphabet.size()];
            data += end;
            writeBytes("Murvik.txt", data);
            // A final CR or CR LF ends the last line; otherwise the append must add CR LF before
            // new.
            const bool ended = data.ends_with('\r') || data.ends_with("\r\n");
            const long long index = appendListLine("new");
            EXPECT_EQ(readBytes("Murvik.txt"), data + (ended ? "" : "\r\n") + "new\r\n") << size;
            const std::vector<std::string> lines = splitListLines(readBytes("Murvik.txt")).lines;
            // Makes sure the split kept every line, so lines.back() really is the appended one and
            // its index is comparable.
            ASSERT_LT(lines.size(), kMaxListLines);
            EXPECT_EQ(index, static_cast<long long>(lines.size()) - 1) << size;
            EXPECT_EQ(lines.back(), "new") << size;
        }
    }
}

TEST(AppendPlain, WritesInPlace) {
    TempDir dir;
    writeBytes("Murvik.txt", "a\r\n");
    // The identity taken before the append must match afterwards, which shows the small append
    // reused the same file.
    const FileIdentity before = fileIdentity("Murvik.txt");
    appendListLine("b");
    EXPECT_EQ(fileIdentity("Murvik.txt"), before) << "an ordinary append rewrites nothing";
}

// One removal: the file's bytes, the line index, the bytes that line is expected to hold, whether
// the removal should happen, and the bytes afterwards.
struct RemoveCase {
    const char* name;
    std::string before;
    long long line;
    std::string bytes;
    bool removed;
    std::string after; // ignored when nothing is removed: the file stays as it was
};
void PrintTo(const RemoveCase& c, std::ostream* os) {
    *os << c.name;
}

class Remove : public ::testing::TestWithParam<RemoveCase> {
protected:
    TempDir dir;
};

TEST_P(Remove, TakesOutExactlyThatLine) {
    const RemoveCase& c = GetParam();
    writeBytes("Murvik.txt", c.before);
    const FileIdentity before = fileIdentity("Murvik.txt");
    // The stored bytes are compared with the line now at that index, exactly and with case. Unless
    // they match, false comes back and the identity check below shows nothing was written.
    EXPECT_EQ(removeListLine(c.line, c.bytes), c.removed);
    EXPECT_EQ(readBytes("Murvik.txt"), c.removed ? c.after : c.before);
    if (!c.removed) {
        EXPECT_EQ(fileIdentity("Murvik.txt"), before) << "nothing was written";
    }
    EXPECT_THAT(folderEntries(), ElementsAre("Murvik.txt"));
}

// Only the chosen line and its own line end go, and the others keep theirs. Take x, CR, y, CR LF,
// LF, z: removing y turns x's end into CR LF, so the LF stays part of the following line. Bytes
// from a Ctrl-Z on are not matched as lines and are kept. The NulBytes case uses std::string
// literals so that the NUL counts in both strings.
INSTANTIATE_TEST_SUITE_P(
    Cases, Remove,
    ::testing::Values(
        RemoveCase{"First", "a\r\nb\r\nc\r\n", 0, "a", true, "b\r\nc\r\n"},
        RemoveCase{"Second", "a\r\nb\r\nc\r\n", 1, "b", true, "a\r\nc\r\n"},
        RemoveCase{"Last", "a\r\nb\r\nc\r\n", 2, "c", true, "a\r\nb\r\n"},
        RemoveCase{"Only", "a\r\n", 0, "a", true, ""},
        RemoveCase{"EmptyLine", "a\r\n\r\nb\r\n", 1, "", true, "a\r\nb\r\n"},
        RemoveCase{"LastWithoutLineEnd", "a\r\nb", 1, "b", true, "a\r\n"},
        RemoveCase{"OthersKeepTheirLineEnds", "a\rb\r\nc", 1, "b", true, "a\rc"},
        RemoveCase{"AnLfAfterABareCrStaysInItsLine", "x\ry\r\n\nz", 1, "y", true, "x\r\n\nz"},
        RemoveCase{"BytesAfterCtrlZStay", "a\r\nb\r\n\x1Ahidden\r\n", 0, "a", true,
                   "b\r\n\x1Ahidden\r\n"},
        RemoveCase{"LineEndingAtCtrlZ", "a\r\nb\x1Ahidden", 1, "b", true, "a\r\n\x1Ahidden"},
        RemoveCase{"OtherLinesKeepTheirCase", "Abc\r\nDEF\r\n", 0, "Abc", true, "DEF\r\n"},
        RemoveCase{"LineChangedElsewhere", "a\r\nx\r\nc\r\n", 1, "b", false, ""},
        RemoveCase{"CaseDiffers", "a\r\nB\r\n", 1, "b", false, ""},
        RemoveCase{"LinesInsertedAbove", "new\r\na\r\nb\r\n", 1, "b", false, ""},
        RemoveCase{"FileGotShorter", "a\r\n", 1, "b", false, ""},
        RemoveCase{"BehindCtrlZIsNoLine",
                   "a\r\n\x1A"
                   "b\r\n",
                   1, "b", false, ""},
        RemoveCase{"UnknownLine", "a\r\n", -1, "a", false, ""},
        RemoveCase{"NulBytes", "a\0b\r\nc\r\n"s, 0, "a\0b"s, true, "c\r\n"}),
    CaseByName{});

TEST(RemoveLarge, LinesPastTheLoadLimitStay) {
    TempDir dir;
    std::string data;
    // 60000 numbered lines, each "line" plus its number plus CR LF.
    for (int i = 0; i < 60000; ++i)
        data += "line" + std::to_string(i) + "\r\n";
    writeBytes("Murvik.txt", data);
    ASSERT_TRUE(removeListLine(10, "line10"));
    std::string expected = data;
    expected.erase(expected.find("line10\r\n"), 8);
    EXPECT_EQ(readBytes("Murvik.txt"), expected);
}

TEST(RemoveLarge, ALineAddedElsewhereAtTheEndStays) {
    TempDir dir;
    writeBytes("Murvik.txt", "a\r\nb\r\nc\r\n");
    // Another program adds a line after the list was read.
    writeBytes("Murvik.txt", "a\r\nb\r\nc\r\nd\r\n");
    ASSERT_TRUE(removeListLine(1, "b"));
    EXPECT_EQ(readBytes("Murvik.txt"), "a\r\nc\r\nd\r\n");
}

// A rewrite puts a new file at the name: another name for the old file (a
// hard link) keeps the old content.
TEST(Rewrite, MakesANewFileSoAHardLinkKeepsTheOldContent) {
    TempDir dir;
    writeBytes("Murvik.txt", "a\r\nb\r\n");
    // The hard link gives the old file a second name. Had the removal written in place, both names
    // would show only b.
    std::filesystem::create_hard_link("Murvik.txt", "other name.txt");
    ASSERT_TRUE(removeListLine(0, "a"));
    EXPECT_EQ(readBytes("Murvik.txt"), "b\r\n");
    EXPECT_EQ(readBytes("other name.txt"), "a\r\nb\r\n");
    EXPECT_NE(fileIdentity("Murvik.txt"), fileIdentity("other name.txt"));
}

// The copy's name is the day, hour, minute and second in decimal without zero padding, then .txt;
// day 3 at 14:05:09 gives 31459. Year, month and the fourth field do not appear. So the last two
// cases, day 11 at 1:11:11 and day 1 at 11:11:11, share one name.
TEST(Copies, DatedNames) {
    struct {
        LocalTime time;
        const char* name;
    } cases[] = {{{2026, 5, 3, 0, 14, 5, 9}, "31459.txt"},
                 {{2026, 1, 1, 4, 0, 0, 0}, "1000.txt"},
                 {{2026, 12, 31, 4, 23, 59, 59}, "31235959.txt"},
                 {{2026, 1, 11, 0, 1, 11, 11}, "1111111.txt"},
                 {{2026, 1, 1, 4, 11, 11, 11}, "1111111.txt"}};
    for (const auto& c : cases)
        EXPECT_EQ(datedCopyName(c.time), c.name);
}

TEST(Copies, AnExistingCopyOfAnyCaseIsReplaced) {
    TempDir dir;
    // The list is found as murvik.TXT and the old copy as MURVIK.BAK. The copy overwrites that
    // file under its own spelling, so the folder keeps just the two entries.
    writeBytes("murvik.TXT", "new\r\n");
    writeBytes("MURVIK.BAK", "old\r\n");
    copyListFile(kBackupFileName);
    EXPECT_EQ(readBytes("MURVIK.BAK"), "new\r\n");
    EXPECT_THAT(folderEntries(), UnorderedElementsAre("murvik.TXT", "MURVIK.BAK"));
}

TEST(Copies, ADirectoryNamedLikeTheCopyIsLeftAlone) {
    TempDir dir;
    writeBytes("Murvik.txt", "a\r\n");
    std::filesystem::create_directory("Murvik.bak");
    // A directory at the copy's name makes the copy throw kAccessDenied, and the directory is
    // neither removed nor filled.
    EXPECT_EQ(ioCodeOf([] { copyListFile(kBackupFileName); }), kAccessDenied);
    EXPECT_TRUE(std::filesystem::is_directory("Murvik.bak"));
    EXPECT_TRUE(std::filesystem::is_empty("Murvik.bak"));
    EXPECT_THAT(folderEntries(), UnorderedElementsAre("Murvik.txt", "Murvik.bak"));
}

TEST(Copies, NoListFileNoCopy) {
    TempDir dir;
    // With no list file the copy throws kFileNotFound and no empty copy is created.
    EXPECT_EQ(ioCodeOf([] { copyListFile("1000.txt"); }), kFileNotFound);
    EXPECT_TRUE(folderEntries().empty());
}

TEST(Locking, AnotherWritersLockIsError32AndNothingIsWritten) {
    TempDir dir;
    writeBytes("Murvik.txt", "a\r\n");
    {
        // While this exclusive handle is open, both changes throw kSharingViolation. It closes at
        // the brace, so the final read sees the file untouched.
        ExclusiveFile writer("Murvik.txt", ExclusiveFile::IfMissing::Fail);
        EXPECT_EQ(ioCodeOf([] { appendListLine("b"); }), kSharingViolation);
        EXPECT_EQ(ioCodeOf([] { removeListLine(0, "a"); }), kSharingViolation);
    }
    EXPECT_EQ(readBytes("Murvik.txt"), "a\r\n");
}

// Another copy of the program rewrote the file while this one waited for the
// lock: the append goes to the new file, not to the one that was replaced.

// An add goes in place when one write puts it there whole: when it ends
// within the 4096-byte page the file ends in. Otherwise a kill could cut
// the write short between two pages, so the whole file is written anew.
struct PageCase {
    const char* name;
    std::size_t before; // bytes of list
    std::size_t text;   // bytes of text
    bool inPlace;
};
void PrintTo(const PageCase& c, std::ostream* os) {
    *os << c.name;
}

class AppendByPage : public ::testing::TestWithParam<PageCase> {
protected:
    TempDir dir;
};

TEST_P(AppendByPage, GoesInPlaceOnlyWithinThePageTheFileEndsIn) {
    const PageCase& c = GetParam();
    // The list is a single line of a's ending in CR LF, exactly c.before bytes long, so c.before
    // must be at least 2.
    const std::string before = bytesOf('a', c.before - 2) + "\r\n";
    const std::string text = bytesOf('t', c.text);
    writeBytes("Murvik.txt", before);
    const FileIdentity inode = fileIdentity("Murvik.txt");
    // Index 1, because the existing content is one line.
    EXPECT_EQ(appendListLine(text), 1);
    EXPECT_EQ(readBytes("Murvik.txt"), before + text + "\r\n");
    EXPECT_EQ(fileIdentity("Murvik.txt") == inode, c.inPlace);
    EXPECT_THAT(folderEntries(), ElementsAre("Murvik.txt"));
}

// An append goes in place when before, plus text, plus CR LF stays within the page where the new
// bytes begin. For example, 4000+94+2 = 4096 fills the first page, while 4000+95+2 = 4097 spills
// over. A file of 8192 bytes ends on a page edge, so the next page starts fresh: 8192+4094+2 =
// 12288 just fills it, and one byte more does not fit.
INSTANTIATE_TEST_SUITE_P(Sizes, AppendByPage,
                         ::testing::Values(PageCase{"Small", 100, 20, true},
                                           PageCase{"EndsAtThePageEnd", 4000, 94, true},
                                           PageCase{"CrossesIntoTheNextPage", 4000, 95, false},
                                           PageCase{"StartsAPage", 8192, 4094, true},
                                           PageCase{"LongerThanAPage", 8192, 4095, false},
                                           PageCase{"AFewMegabytes", 100, std::size_t{3} << 20,
                                                    false}),
                         CaseByName{});
