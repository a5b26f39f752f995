// What a changing subcommand stands on: the dated copy first, the lines it
// appends and the lines it changes, every other byte kept.
#include "cli/change_notes.h"
#include "edits/list_change.h"
#include "links/list_file_write.h"
#include "platform/files/file_access.h"
#include "platform/system/clock.h"
#include "platform/system/io_error.h"
#include "tests/support/case_name.h"
#include "tests/support/temp_dir.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <set>
#include <sstream>
#include <streambuf>

namespace {

using limvar::LineChange;

class ListChange : public ::testing::Test {
protected:
    TempDir dir;
    std::ostringstream out, err;
    limvar::Console console{out, err, false};

    // Clears the fixed time after every test so a time fixed by one test does not carry into the
    // next.
    void TearDown() override { limvar::setFixedLocalTime(std::nullopt); }
};

TEST_F(ListChange, TheCopyBeforeAChangeIsTheDatedCopyAndSaysSo) {
    writeBytes("Murvik.txt", "a\r\nb");
    limvar::LocalTime t;
    // The copy's name is the day, hour, minute and second run together without padding: 3, 14, 5,
    // 9 give "31459.txt", and 1, 0, 0, 0 give "1000.txt" below.
    t.day = 3, t.hour = 14, t.minute = 5, t.second = 9;
    limvar::setFixedLocalTime(t);
    limvar::copyBeforeChangeSaying(console);
    EXPECT_EQ(out.str(), "Сохранено в 31459.txt\n");
    // The copy keeps the list's bytes exactly, including the CR LF and the unended last line.
    EXPECT_EQ(readBytes("31459.txt"), "a\r\nb");
}

// Without a Murvik.txt there is nothing to copy: no message is printed and no file is made.
TEST_F(ListChange, NoListNoCopy) {
    limvar::copyBeforeChangeSaying(console);
    EXPECT_EQ(out.str(), "");
    EXPECT_TRUE(folderEntries().empty());
}

TEST_F(ListChange, ACopyThatCannotBeMadeStopsTheChange) {
    // A folder at the list's name: nothing to copy from.
    std::filesystem::create_directory("Murvik.txt");
    limvar::LocalTime t;
    t.day = 1, t.hour = 0, t.minute = 0, t.second = 0;
    limvar::setFixedLocalTime(t);
    // The failure comes as a std::runtime_error naming the copy it meant to make; FAIL is reached
    // only when nothing is thrown.
    try {
        limvar::copyBeforeChangeSaying(console);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Не удалось сохранить в 1000.txt");
    }
    // No partial copy is left behind: the folder is still the only entry.
    EXPECT_EQ(folderEntries(), std::set<std::string>{"Murvik.txt"});
}

// A copy before a change replaces nothing: what stands at the second's name
// (an earlier change's copy, a folder, the name in other letters) stays as
// it was, and the copy takes the next free name and says it.
struct TakenCase {
    // Printed by PrintTo and passed to CaseByName to name the test.
    const char* name;
    std::vector<std::string> files; // standing before, each holding its name
    std::vector<std::string> folders;
    const char* copy; // the name the copy takes
};
// Lets gtest show a failing case by its name instead of printing its fields.
void PrintTo(const TakenCase& c, std::ostream* os) {
    *os << c.name;
}

class TakenNames : public ListChange, public ::testing::WithParamInterface<TakenCase> {};

TEST_P(TakenNames, AreLeftAndTheCopyTakesTheNextFreeOne) {
    const TakenCase& c = GetParam();
    writeBytes("Murvik.txt", "a\r\nb");
    // Each file holds its own name, so the check below can tell that it was left untouched.
    for (const std::string& name : c.files)
        writeBytes(name, name);
    for (const std::string& name : c.folders)
        std::filesystem::create_directory(name);
    limvar::LocalTime t;
    t.day = 3, t.hour = 14, t.minute = 5, t.second = 9;
    limvar::setFixedLocalTime(t);
    limvar::copyBeforeChangeSaying(console);
    EXPECT_EQ(out.str(), std::string("Сохранено в ") + c.copy + "\n");
    EXPECT_EQ(readBytes(c.copy), "a\r\nb");
    for (const std::string& name : c.files)
        EXPECT_EQ(readBytes(name), name);
    for (const std::string& name : c.folders)
        EXPECT_TRUE(std::filesystem::is_directory(name)) << name;
    // The 2 counts the list and the new copy.
    EXPECT_EQ(folderEntries().size(), 2 + c.files.size() + c.folders.size());
}

// "AGapIsFilled" shows that the copy takes the lowest free number from 2 up, not one past the
// highest taken. "OtherLetterCase" shows that a name differing only in letter case counts as
// taken.
INSTANTIATE_TEST_SUITE_P(
    Names, TakenNames,
    ::testing::Values(TakenCase{"NoneTaken", {}, {}, "31459.txt"},
                      TakenCase{"AnEarlierCopy", {"31459.txt"}, {}, "31459-2.txt"},
                      TakenCase{
                          "TwoEarlierCopies", {"31459.txt", "31459-2.txt"}, {}, "31459-3.txt"},
                      TakenCase{"AGapIsFilled", {"31459.txt", "31459-3.txt"}, {}, "31459-2.txt"},
                      TakenCase{"AFolder", {}, {"31459.txt"}, "31459-2.txt"},
                      TakenCase{"OtherLetterCase", {"31459.TXT"}, {}, "31459-2.txt"}),
    CaseByName{});

struct AppendCase {
    const char* name;
    std::string before;
    std::vector<std::string> lines;
    std::string after;
};

class AppendLines : public ListChange, public ::testing::WithParamInterface<AppendCase> {};

// appendListLines hands its callback the readable part of the list, appends the lines the callback
// returns, and returns how many it appended.
TEST_P(AppendLines, GoAfterTheReadableContentInOrder) {
    writeBytes("Murvik.txt", GetParam().before);
    std::string seen;
    const std::size_t added = limvar::appendListLines([&](std::string_view readable) {
        seen = readable;
        return GetParam().lines;
    });
    EXPECT_EQ(added, GetParam().lines.size());
    // The readable part is the content before the first Ctrl-Z (0x1A). With no Ctrl-Z, find gives
    // npos and substr keeps everything.
    EXPECT_EQ(seen, GetParam().before.substr(0, GetParam().before.find('\x1A')));
    EXPECT_EQ(readBytes("Murvik.txt"), GetParam().after);
}

// In these cases each added line gets a CR LF, an empty line included. An unended last line is
// ended first. A bare CR at the end gets an LF, so a line starting with LF keeps it. A Ctrl-Z with
// a short tail near the end is dropped along with the tail.
INSTANTIATE_TEST_SUITE_P(
    Files, AppendLines,
    ::testing::Values(AppendCase{"IntoAnEmptyFile", "", {"a", "b"}, "a\r\nb\r\n"},
                      AppendCase{"AnEmptyLineKept", "x\r\n", {"a", "", "b"}, "x\r\na\r\n\r\nb\r\n"},
                      AppendCase{"AfterAnUnendedLine", "x", {"a"}, "x\r\na\r\n"},
                      AppendCase{"NothingAdded", "x\r\n", {}, "x\r\n"},
                      AppendCase{"AnLfAfterABareCr", "x\r", {"\na"}, "x\r\n\na\r\n"},
                      AppendCase{"ACtrlZNearTheEndGoes", "x\r\n\x1Atail", {"a"}, "x\r\na\r\n"}),
    CaseByName{});

struct ChangeCase {
    const char* name;
    std::string before;
    // Per line: "" keeps it, "-" removes it, anything else replaces it.
    std::vector<std::string> changes;
    std::string after;
};

class ChangeLines : public ListChange, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(ChangeLines, KeepEveryOtherByte) {
    writeBytes("Murvik.txt", GetParam().before);
    std::size_t expected = 0;
    // Every non-empty entry is a removal or a replacement, and each counts as one change.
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

// These cases split lines at CR or CR LF and leave a lone LF inside its line: "a\rb\nx\r\nc" holds
// the lines "a", "b\nx" and "c". Removing a line so that a bare CR meets a line starting with LF,
// or replacing a line with one that starts with LF, puts an LF after the CR. The two then stay
// separate instead of joining into one CR LF.
INSTANTIATE_TEST_SUITE_P(
    Files, ChangeLines,
    ::testing::Values(
        ChangeCase{"RemoveALine", "a\r\nb\r\nc\r\n", {"", "-"}, "a\r\nc\r\n"},
        ChangeCase{"ReplaceALine", "a\r\nb\r\nc\r\n", {"", "B"}, "a\r\nB\r\nc\r\n"},
        // Each line keeps its own line end, the last one none.
        ChangeCase{"EachLineKeepsItsLineEnd", "a\rb\nx\r\nc", {"A", "", "C"}, "A\rb\nx\r\nC"},
        ChangeCase{"RemoveTheUnendedLastLine", "a\r\nb", {"", "-"}, "a\r\n"},
        // A line that begins with LF after a bare CR keeps its LF.
        ChangeCase{"AnLfAfterABareCrStays", "a\rb\r\n\nc\r\n", {"", "-"}, "a\r\n\nc\r\n"},
        ChangeCase{"AReplacementBeginningWithLf", "a\rb\r\n", {"", "\nB"}, "a\r\n\nB\r\n"},
        // What follows a Ctrl-Z stays.
        ChangeCase{"WhatFollowsACtrlZStays",
                   "a\r\nb\x1A"
                   "c\r\n",
                   {"-", "-"},
                   "\x1A"
                   "c\r\n"},
        ChangeCase{"NothingChanged", "a\r\nb\r\n", {"", ""}, "a\r\nb\r\n"}),
    CaseByName{});

// Many lines as one text in pieces, with the file read or not.
struct TextCase {
    const char* name;
    std::string before;
    // The text comes in pieces, and a line or a CR LF may be split across them.
    std::vector<std::string> pieces;
    std::string after;
    std::size_t added;
};
void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.name;
}

// The bool runs each case twice, once with the callback reading list.readable() and once without,
// so the outcome must not depend on whether the file was read.
class AppendText : public ListChange,
                   public ::testing::WithParamInterface<std::tuple<TextCase, bool>> {};

TEST_P(AppendText, GoesAfterTheReadableContentWhetherChooseReadsOrNot) {
    const auto& [c, reads] = GetParam();
    writeBytes("Murvik.txt", c.before);
    const std::size_t added = limvar::appendListText([&](limvar::ListAtAppend& list) {
        if (reads) {
            EXPECT_EQ(list.readable(), c.before.substr(0, c.before.find('\x1A')));
        }
        return std::vector<std::string_view>(c.pieces.begin(), c.pieces.end());
    });
    EXPECT_EQ(added, c.added);
    EXPECT_EQ(readBytes("Murvik.txt"), c.after);
}

// A Ctrl-Z followed by 200 bytes. With this far tail the append goes before the Ctrl-Z and the
// tail stays, while in the four-byte "tail" case the Ctrl-Z and tail are dropped.
const std::string kFarTail = "\x1A" + std::string(200, 't');
// A 5000-byte line for the MoreThanAPage case.
const std::string kLong(5000, 'l');

// In CutAnywhere, a CR ending one piece and an LF starting the next make one CR LF, so "a\r",
// "\nb", "\r\n" count as two lines. Empty pieces add nothing, and NothingIsNothing leaves the file
// as it was.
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
        ::testing::Bool()),
    [](const auto& info) {
        std::string name = caseName(std::get<0>(info.param).name);
        // The suffix tells apart the two runs of each case.
        name += std::get<1>(info.param) ? "_FileRead" : "_FileNotRead";
        return name;
    });

TEST_F(ListChange, TheAppendFindsTheStampTheListHadWhenRead) {
    writeBytes("Murvik.txt", "a\r\n");
    // This is the stamp of the list as it stands before the append, and ListAtAppend must report
    // the same one.
    const std::optional<limvar::FileStamp> read = limvar::SharedReadFile("Murvik.txt").stamp();
    std::optional<limvar::FileStamp> found;
    limvar::appendListText([&](limvar::ListAtAppend& list) {
        found = list.stamp();
        return std::vector<std::string_view>{};
    });
    EXPECT_EQ(found, read);
}

// What import and merge add: the lines offered that the list lacks.
struct MissingCase {
    const char* name;
    std::optional<std::string> list; // nothing: no list file
    std::vector<std::string> offered;
    std::string after;
    std::size_t added, already;
};
void PrintTo(const MissingCase& c, std::ostream* os) {
    *os << c.name;
}

class MissingLines : public ListChange, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(MissingLines, AreAddedInTheirOrderAfterTheDatedCopy) {
    const MissingCase& c = GetParam();
    // An empty optional means no list file is written at all.
    if (c.list)
        writeBytes("Murvik.txt", *c.list);
    limvar::LocalTime t;
    t.day = 3, t.hour = 14, t.minute = 5, t.second = 9;
    limvar::setFixedLocalTime(t);
    const limvar::AddedLines result =
        limvar::addMissingLines(c.offered, [&] { limvar::copyBeforeChangeSaying(console); });
    EXPECT_EQ(result.added, c.added);
    EXPECT_EQ(result.already, c.already);
    EXPECT_EQ(readBytes("Murvik.txt"), c.after);
    // The copy holds the list as it was, when there was one and it changed.
    const bool copied = c.list && result.added > 0;
    EXPECT_EQ(folderEntries().count("31459.txt"), copied ? 1u : 0u);
    if (copied) {
        EXPECT_EQ(readBytes("31459.txt"), *c.list);
    }
    EXPECT_EQ(out.str(), copied ? "Сохранено в 31459.txt\n" : "");
}

// Lines of 64 bytes after one of 65: a CR LF stands across every boundary
// of a power of two from 64 bytes on, so across the blocks the list is read
// in, whatever their size.
std::string acrossBlocks() {
    // The first line is 63 bytes plus CR LF, 65 in all, and every later line is 62 plus CR LF, 64
    // in all. So the LFs fall at offsets 64, 128, 192 and so on, each with its CR on the byte
    // before.
    std::string list = std::string(63, 'f') + "\r\n";
    // The loop grows the list until it is at least 3 << 20 = 3145728 bytes.
    for (int i = 0; list.size() < (std::size_t{3} << 20); ++i) {
        std::string line = "http://www.example.org/" + std::to_string(i) + " ";
        // resize pads with 'p' to 62 bytes; the URL and its space take far fewer.
        line.resize(62, 'p');
        list += line + "\r\n";
    }
    return list;
}

std::size_t lineCount(const std::string& list) {
    // Every line ends in CR LF, so counting LFs counts lines.
    return static_cast<std::size_t>(std::count(list.begin(), list.end(), '\n'));
}

std::string reversedLines(const std::string& list) {
    std::vector<std::string> lines;
    // Every line is taken to end with CR LF, as acrossBlocks makes them, and each line taken keeps
    // its CR LF.
    for (std::size_t at = 0; at < list.size();) {
        const std::size_t end = list.find("\r\n", at);
        lines.push_back(list.substr(at, end - at + 2));
        at = end + 2;
    }
    std::string out;
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
        out += *it;
    return out;
}

// In NoListYet a repeat within the offered text counts as already there. UpToACtrlZ reads offered
// text only up to its Ctrl-Z. In AListWithACtrlZ the "b" after the list's Ctrl-Z is added, not
// found. Empty lines count as neither added nor already. In the last case every reversed line is
// found, and only "new" is added.
INSTANTIATE_TEST_SUITE_P(
    Lists, MissingLines,
    ::testing::Values(
        MissingCase{"NoListYet", std::nullopt, {"a\r\nb\r\na\r\n"}, "a\r\nb\r\n", 2, 1},
        MissingCase{"SomeTheListHas",
                    "a\r\nb\r\n",
                    {"b\r\nc\r\n", "a\r\nc\r\nd"},
                    "a\r\nb\r\nc\r\nd\r\n",
                    2,
                    3},
        MissingCase{"OtherLineEnds", "", {"x\ry\r\n\r\nz"}, "x\r\ny\r\nz\r\n", 3, 0},
        MissingCase{"UpToACtrlZ",
                    "c\r\n",
                    {"a\r\n\x1A"
                     "b\r\n"},
                    "c\r\na\r\n",
                    1,
                    0},
        // A line after the list's Ctrl-Z is none of its lines.
        MissingCase{"AListWithACtrlZ",
                    "a\r\n\x1A"
                    "b\r\n",
                    {"b\r\na\r\n"},
                    "a\r\nb\r\n",
                    1,
                    1},
        MissingCase{"AListWithoutALineEnd", "a", {"a\r\nb"}, "a\r\nb\r\n", 1, 1},
        MissingCase{"AnLfAfterABareCr", "a\r", {"\nb"}, "a\r\n\nb\r\n", 1, 0},
        MissingCase{"NothingNew", "a\r\nb\r\n", {"b\r\na"}, "a\r\nb\r\n", 0, 2},
        MissingCase{"EmptyLinesAreNoLines", "a\r\n", {"\r\n\r\n", ""}, "a\r\n", 0, 0},
        MissingCase{"AcrossTheBlocksOfTheRead",
                    acrossBlocks(),
                    {reversedLines(acrossBlocks()) + "new\r\n"},
                    acrossBlocks() + "new\r\n",
                    1,
                    lineCount(acrossBlocks())}),
    CaseByName{});

// A stream that, the first time it is written to, runs a change: the dated
// copy's message stands between the first look at the list and the append.
class ChangeOnFirstWrite : public std::streambuf {
public:
    explicit ChangeOnFirstWrite(std::function<void()> change) : change_(std::move(change)) {}
    std::string text;

private:
    // A streambuf with no put area passes every character to overflow, so this runs on the first
    // character written. std::exchange clears change_ before calling it, so the change runs once.
    int overflow(int c) override {
        if (change_)
            std::exchange(change_, nullptr)();
        text += static_cast<char>(c);
        return c;
    }
    std::function<void()> change_;
};

struct MeanwhileCase {
    const char* name;
    // What another program makes of the list, taking no lock; of another
    // size (a write that keeps the size within one tick of the clock goes
    // unseen, see FileStamp).
    std::string meanwhile;
    std::string after;
    std::size_t added;
};
void PrintTo(const MeanwhileCase& c, std::ostream* os) {
    *os << c.name;
}

class ChangedMeanwhile : public ::testing::TestWithParam<MeanwhileCase> {
protected:
    TempDir dir;
};

// The list is rewritten while the copy's message is printed, after addMissingLines first looked at
// the list and before it appends. The results show the offered lines are compared with the new
// contents: with "a\r\nb\r\n" only "c" is added, and after "xy\r\n" all three are.
TEST_P(ChangedMeanwhile, TheListIsComparedAgainAsItIsThen) {
    writeBytes("Murvik.txt", "a\r\n");
    const std::string meanwhile = GetParam().meanwhile;
    ChangeOnFirstWrite changing([meanwhile] { writeBytes("Murvik.txt", meanwhile); });
    std::ostream changingOut(&changing);
    std::ostringstream err;
    limvar::Console console{changingOut, err, false};
    const limvar::AddedLines result =
        limvar::addMissingLines(std::vector<std::string>{"a\r\nb\r\nc\r\n"},
                                [&] { limvar::copyBeforeChangeSaying(console); });
    EXPECT_TRUE(changing.text.starts_with("Сохранено в ")) << changing.text;
    EXPECT_EQ(readBytes("Murvik.txt"), GetParam().after);
    EXPECT_EQ(result.added, GetParam().added);
    // Every offered line is either added or already there, three in all.
    EXPECT_EQ(result.already, 3 - GetParam().added);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ChangedMeanwhile,
    ::testing::Values(MeanwhileCase{"ALineAdded", "a\r\nb\r\n", "a\r\nb\r\nc\r\n", 1},
                      MeanwhileCase{"EmptiedOut", "", "a\r\nb\r\nc\r\n", 3},
                      MeanwhileCase{"ALineTaken", "xy\r\n", "xy\r\na\r\nb\r\nc\r\n", 3}),
    CaseByName{});

// With no list file, changeListLines throws IoError with kFileNotFound and leaves the folder
// empty, with no dated copy in it either.
TEST_F(ListChange, ChangingAMissingListIsFileNotFound) {
    try {
        // The callback keeps every line, so the error comes from the missing file alone.
        limvar::changeListLines([](std::string_view, long long) { return LineChange{}; });
        FAIL() << "no error";
    } catch (const limvar::IoError& e) {
        EXPECT_EQ(e.code(), limvar::kFileNotFound);
    }
    EXPECT_TRUE(folderEntries().empty());
}

} // namespace
