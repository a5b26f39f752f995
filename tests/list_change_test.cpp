// What a changing subcommand stands on: the dated copy first, the lines it
// appends and the lines it changes, every other byte kept.
#include "cli/list_change.h"
#include "links/list_file_write.h"
#include "platform/files/file_access.h"
#include "platform/system/clock.h"
#include "platform/system/io_error.h"
#include "temp_dir.h"

#include <gtest/gtest.h>
#include <optional>
#include <sstream>

namespace {

using limvar::LineChange;

// Each test runs in its own temporary folder, with a console writing to two string streams so
// printed messages can be compared.
class ListChange : public ::testing::Test {
protected:
    TempDir dir;
    std::ostringstream out, err;
    limvar::Console console{out, err, false};

    // Clears the fixed clock so that a time set by one test does not carry into the next.
    void TearDown() override { limvar::setFixedLocalTime(std::nullopt); }
};

TEST_F(ListChange, TheCopyBeforeAChangeIsTheDatedCopyAndSaysSo) {
    writeBytes("Murvik.txt", "a\r\nb");
    limvar::LocalTime t;
    // Only day, hour, minute and second are set, and the copy's name is built from them: 3, 14, 5,
    // 9 gives 31459.txt.
    t.day = 3, t.hour = 14, t.minute = 5, t.second = 9;
    limvar::setFixedLocalTime(t);
    limvar::copyBeforeChange(console);
    EXPECT_EQ(out.str(), "Сохранено в 31459.txt\n");
    EXPECT_EQ(readBytes("31459.txt"), "a\r\nb");
}

TEST_F(ListChange, NoListNoCopy) {
    // Without a list file, nothing is copied, printed or created.
    limvar::copyBeforeChange(console);
    EXPECT_EQ(out.str(), "");
    EXPECT_TRUE(folderEntries().empty());
}

TEST_F(ListChange, ACopyThatCannotBeMadeStopsTheChange) {
    writeBytes("Murvik.txt", "a\r\n");
    limvar::LocalTime t;
    t.day = 1, t.hour = 0, t.minute = 0, t.second = 0;
    limvar::setFixedLocalTime(t);
    // Day 1 at 0:00:00 names the copy 1000.txt, and a directory at that name makes the copy
    // impossible.
    std::filesystem::create_directory("1000.txt");
    // copyBeforeChange must throw a std::runtime_error whose message names the copy, instead of
    // going on.
    try {
        limvar::copyBeforeChange(console);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Не удалось сохранить в 1000.txt");
    }
}

// The file's bytes, the lines the callback returns, and the file expected after the append.
struct AppendCase {
    std::string before;
    std::vector<std::string> lines;
    std::string after;
};

class AppendLines : public ListChange, public ::testing::WithParamInterface<AppendCase> {};

TEST_P(AppendLines, GoAfterTheReadableContentInOrder) {
    writeBytes("Murvik.txt", GetParam().before);
    std::string seen;
    // The callback sees the readable part of the file and returns the lines to add;
    // appendListLines returns how many it added.
    const std::size_t added = limvar::appendListLines([&](std::string_view readable) {
        seen = readable;
        return GetParam().lines;
    });
    EXPECT_EQ(added, GetParam().lines.size());
    // Readable content stops at the first Ctrl-Z. With none, find gives npos and substr keeps the
    // whole string.
    EXPECT_EQ(seen, GetParam().before.substr(0, GetParam().before.find('\x1A')));
    EXPECT_EQ(readBytes("Murvik.txt"), GetParam().after);
}

// x without a line end gets CR LF before the new line. An empty list leaves the file as it was.
// After x and a bare CR, a line starting with LF gets an extra LF, so its own LF stays in the new
// line. A Ctrl-Z five bytes from the end is cut with its tail.
INSTANTIATE_TEST_SUITE_P(
    Files, AppendLines,
    ::testing::Values(AppendCase{"", {"a", "b"}, "a\r\nb\r\n"},
                      AppendCase{"x\r\n", {"a", "", "b"}, "x\r\na\r\n\r\nb\r\n"},
                      AppendCase{"x", {"a"}, "x\r\na\r\n"}, AppendCase{"x\r\n", {}, "x\r\n"},
                      AppendCase{"x\r", {"\na"}, "x\r\n\na\r\n"},
                      AppendCase{"x\r\n\x1Atail", {"a"}, "x\r\na\r\n"}));

struct ChangeCase {
    std::string before;
    // Per line: "" keeps it, "-" removes it, anything else replaces it.
    std::vector<std::string> changes;
    std::string after;
};

class ChangeLines : public ListChange, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(ChangeLines, KeepEveryOtherByte) {
    writeBytes("Murvik.txt", GetParam().before);
    // Each non-empty entry is one change, whether removal or replacement; lines past the vector's
    // end are kept.
    std::size_t expected = 0;
    for (const std::string& c : GetParam().changes)
        expected += !c.empty();
    const std::size_t changed =
        limvar::changeListLines([&](std::string_view, long long index) -> LineChange {
            const auto i = static_cast<std::size_t>(index);
            const std::string c = i < GetParam().changes.size() ? GetParam().changes[i] : "";
            if (c.empty())
                return {};
            if (c == "-")
                return {LineChange::Kind::Remove, {}};
            return {LineChange::Kind::Replace, c};
        });
    EXPECT_EQ(changed, expected);
    EXPECT_EQ(readBytes("Murvik.txt"), GetParam().after);
}

// In the third case, a CR b LF x CR LF c holds three lines, since a bare LF ends none, so A and C
// replace the first and last lines.
INSTANTIATE_TEST_SUITE_P(
    Files, ChangeLines,
    ::testing::Values(ChangeCase{"a\r\nb\r\nc\r\n", {"", "-"}, "a\r\nc\r\n"},
                      ChangeCase{"a\r\nb\r\nc\r\n", {"", "B"}, "a\r\nB\r\nc\r\n"},
                      // Each line keeps its own line end, the last one none.
                      ChangeCase{"a\rb\nx\r\nc", {"A", "", "C"}, "A\rb\nx\r\nC"},
                      ChangeCase{"a\r\nb", {"", "-"}, "a\r\n"},
                      // A line that begins with LF after a bare CR keeps its LF.
                      ChangeCase{"a\rb\r\n\nc\r\n", {"", "-"}, "a\r\n\nc\r\n"},
                      ChangeCase{"a\rb\r\n", {"", "\nB"}, "a\r\n\nB\r\n"},
                      // What follows a Ctrl-Z stays.
                      ChangeCase{"a\r\nb\x1A"
                                 "c\r\n",
                                 {"-", "-"},
                                 "\x1A"
                                 "c\r\n"},
                      ChangeCase{"a\r\nb\r\n", {"", ""}, "a\r\nb\r\n"}));

// Many lines as one text in pieces, with the file read or not.
struct TextCase {
    const char* name;
    std::string before;
    std::vector<std::string> pieces;
    std::string after;
    std::size_t added;
};
void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.name;
}

class AppendText : public ListChange,
                   public ::testing::WithParamInterface<std::tuple<TextCase, bool>> {};

TEST_P(AppendText, GoesAfterTheReadableContentWhetherChooseReadsOrNot) {
    const auto& [c, reads] = GetParam();
    writeBytes("Murvik.txt", c.before);
    // The chooser's pieces are joined into one text, and line ends may be split across pieces.
    const std::size_t added = limvar::appendListText([&](limvar::ListAtAppend& list) {
        if (reads) {
            EXPECT_EQ(list.readable(), c.before.substr(0, c.before.find('\x1A')));
        }
        return std::vector<std::string_view>(c.pieces.begin(), c.pieces.end());
    });
    // added counts lines in the joined text. For example, the pieces a CR, LF b and CR LF join to
    // a CR LF b CR LF, which is two lines.
    EXPECT_EQ(added, c.added);
    EXPECT_EQ(readBytes("Murvik.txt"), c.after);
}

// kFarTail puts its Ctrl-Z 201 bytes before the end, far enough to stay; kLong makes one line
// longer than a 4096-byte page.
const std::string kFarTail = "\x1A" + std::string(200, 't');
const std::string kLong(5000, 'l');

// Combine runs each case twice, once with the chooser reading the list and once without, so the
// result must not depend on that read.
INSTANTIATE_TEST_SUITE_P(
    Files, AppendText,
    ::testing::Combine(
        ::testing::Values(
            TextCase{"CutAnywhere", "x", {"a\r", "\nb", "\r\n"}, "x\r\na\r\nb\r\n", 2},
            TextCase{"AnLfAfterABareCr", "x\r", {"", "\na\r\n"}, "x\r\n\na\r\n", 1},
            TextCase{"ACtrlZNearTheEndGoes", "x\r\n\x1Atail", {"a\r\n"}, "x\r\na\r\n", 1},
            TextCase{"AFarCtrlZStays", "x\r\n" + kFarTail, {"a\r\n"}, "x\r\na\r\n" + kFarTail, 1},
            TextCase{"MoreThanAPage",
                     "x\r\n",
                     {kLong + "\r\n", "b\r\n"},
                     "x\r\n" + kLong + "\r\nb\r\n",
                     2},
            TextCase{"IntoAMissingFile", "", {"a\r\n"}, "a\r\n", 1},
            TextCase{"NothingIsNothing", "x\r\n", {"", ""}, "x\r\n", 0}),
        ::testing::Bool()));

TEST_F(ListChange, TheAppendFindsTheStampTheListHadWhenRead) {
    writeBytes("Murvik.txt", "a\r\n");
    // The stamp is taken through an ordinary shared read before the append starts.
    const std::optional<limvar::FileStamp> read = limvar::SharedReadFile("Murvik.txt").stamp();
    std::optional<limvar::FileStamp> found;
    limvar::appendListText([&](limvar::ListAtAppend& list) {
        found = list.stamp();
        return std::vector<std::string_view>{};
    });
    // The list handed to the chooser reports that same stamp.
    EXPECT_EQ(found, read);
}

TEST_F(ListChange, ChangingAMissingListIsFileNotFound) {
    try {
        // With no list file, the change throws IoError with kFileNotFound and creates no file.
        limvar::changeListLines([](std::string_view, long long) { return LineChange{}; });
        FAIL() << "no error";
    } catch (const limvar::IoError& e) {
        EXPECT_EQ(e.code(), limvar::kFileNotFound);
    }
    EXPECT_TRUE(folderEntries().empty());
}

} // namespace
