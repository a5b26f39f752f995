// "Добавить", "Сделать BAK" and "Удалить запись": what the user sees, and
// what lands in the list file and its copies.
#include "links/codepage.h"
#include "links/list_file.h"
#include "platform/system/clock.h"
#include "tests/form/edit_test.h"
#include "tests/form/read_only_file.h"
#include "tests/support/case_name.h"
#include "tests/support/held_file.h"
#include "tests/support/list_lines.h"
#include "tests/support/wine.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>

using namespace std::string_literals;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::UnorderedElementsAre;

// ---- Добавить ----

struct AddCase {
    // Each case gives the list file's bytes before, if any, and the UTF-8 text typed into the box.
    // It also gives the file's bytes and the list's rows after the add, what stays in the box, and
    // how many beeps are heard.
    const char* name;
    std::optional<std::string> before; // nothing: no list file (started with /1)
    const char* typed;                 // UTF-8
    std::string after;
    std::vector<std::string> list;
    // In the cases below the box keeps the text up to and including its first space, or the whole
    // text when it has none, so "a b*c  d" leaves "a " and "abc" stays "abc".
    const char* boxAfter;
    // In the cases below, a text longer than four bytes gives one beep and a text with no space
    // gives another: "ab c" gives 0, "abc" and "a b*c  d" give 1, "site/page" gives 2.
    int beeps;
};
// Test output shows a case by its name field alone, so a failure reads as FileWithoutFinalLineEnd
// and not as a dump of bytes.
void PrintTo(const AddCase& c, std::ostream* os) {
    *os << c.name;
}

class AddLink : public EditTest, public ::testing::WithParamInterface<AddCase> {};

TEST_P(AddLink, StoresTheTextInTheFileAndTheList) {
    const AddCase& c = GetParam();
    // A case with no before value writes no file and starts with "/1", so the add itself must
    // create Murvik.txt.
    if (c.before)
        writeBytes("Murvik.txt", *c.before);
    startForm(c.before ? "" : "/1");
    // Set to a marker first, so the check below proves the add leaves Label1 as it was.
    form().get<Label1>().SetCaption(u"kept");
    add(std::string(c.typed));
    EXPECT_EQ(readBytes("Murvik.txt"), c.after);
    EXPECT_THAT(listLines(), ElementsAreArray(c.list));
    EXPECT_EQ(edit1(), std::string(c.boxAfter));
    EXPECT_EQ(beeps(), c.beeps);
    EXPECT_EQ(label1(), "kept");
    EXPECT_EQ(label2(), countText(static_cast<int>(c.list.size())));
    EXPECT_EQ(form().get<ListBox1>().ItemIndex(), -1) << "the new line is not selected";
    EXPECT_TRUE(errors().empty());
    // The list shows what the next load reads from the file.
    press(form().get<Button6>());
    EXPECT_THAT(listLines(), ElementsAreArray(c.list));
}

// A file without a final line end gets a CRLF before the new line. A Ctrl-Z a few bytes from the
// end is dropped with its tail, while kFarTail stays byte for byte and the new line goes in before
// it. Cyrillic lands in the file as one byte per letter, not UTF-8, while the box keeps the UTF-8
// text.
INSTANTIATE_TEST_SUITE_P(
    Cases, AddLink,
    ::testing::Values(
        AddCase{"EmptyBoxDoesNothing", "a\r\n", "", "a\r\n", {"a"}, "", 0},
        AddCase{"ShortWithoutSpace", "", "abc", "abc\r\n", {"abc"}, "abc", 1},
        AddCase{"FourBytesWithSpace", "", "ab c", "ab c\r\n", {"ab c"}, "ab ", 0},
        AddCase{"AddressAndDescription",
                "a\r\n",
                "site/page Описание",
                "a\r\nsite/page \xCE\xEF\xE8\xF1\xE0\xED\xE8\xE5\r\n",
                {"a", "site/page \xCE\xEF\xE8\xF1\xE0\xED\xE8\xE5"},
                "site/page ",
                1},
        AddCase{
            "LongWithoutSpace", "", "site/page", "site/page\r\n", {"site/page"}, "site/page", 2},
        AddCase{"StarsAndSpacesAsTyped", "", "a b*c  d", "a b*c  d\r\n", {"a b*c  d"}, "a ", 1},
        AddCase{"MissingFile", std::nullopt, "x y", "x y\r\n", {"x y"}, "x ", 0},
        AddCase{"FileWithoutFinalLineEnd",
                "a\r\nb",
                "c d",
                "a\r\nb\r\nc d\r\n",
                {"a", "b", "c d"},
                "c ",
                0},
        AddCase{
            "CtrlZNearTheEndIsCut", "a\r\n\x1Ajunk", "c d", "a\r\nc d\r\n", {"a", "c d"}, "c ", 0},
        AddCase{"CtrlZFarFromTheEndStays",
                "a\r\n" + kFarTail,
                "c d",
                "a\r\nc d\r\n" + kFarTail,
                {"a", "c d"},
                "c ",
                0},
        AddCase{"Cyrillic",
                "",
                "сайт.рф Мой",
                "\xF1\xE0\xE9\xF2.\xF0\xF4 \xCC\xEE\xE9\r\n",
                {"\xF1\xE0\xE9\xF2.\xF0\xF4 \xCC\xEE\xE9"},
                "сайт.рф ",
                1}),
    CaseByName{});

// An already stored text is not refused. Both copies go to the file and the list, and the count
// shows two.
TEST_F(EditTest, TheSameTextTwiceIsStoredTwice) {
    writeBytes("Murvik.txt", "");
    startForm();
    add("a b");
    add("a b");
    EXPECT_EQ(readBytes("Murvik.txt"), "a b\r\na b\r\n");
    EXPECT_THAT(listLines(), ElementsAre("a b", "a b"));
    EXPECT_EQ(label2(), countText(2));
}

class AddUnstorable : public EditTest, public ::testing::WithParamInterface<const char*> {};

// A text the list's code page cannot hold beeps once, shows kCannotStore and writes nothing. The
// box keeps the typed text so the user can change it.
TEST_P(AddUnstorable, TextTheCodePageCannotHoldIsRefused) {
    writeBytes("Murvik.txt", "a\r\n");
    startForm();
    const std::string typed = std::string(GetParam());
    type(typed);
    press(form().get<Button3>());
    EXPECT_EQ(beeps(), 1);
    EXPECT_EQ(label1(), kCannotStore);
    EXPECT_EQ(readBytes("Murvik.txt"), "a\r\n");
    EXPECT_THAT(listLines(), ElementsAre("a"));
    EXPECT_EQ(edit1(), typed);
    EXPECT_TRUE(errors().empty());
}

// The cases' names, in the order of the values below.
const char* const kUnstorableNames[] = {"Chinese", "Emoji", "LatinWithAcute", "Greek"};

// The name generator indexes kUnstorableNames by each value's position, so both lists must keep
// the same order and length.
INSTANTIATE_TEST_SUITE_P(Texts, AddUnstorable,
                         ::testing::Values("中文", "http://a.ru 😀", "café", "Ωmega"),
                         [](const auto& info) {
                             return std::string(kUnstorableNames[info.index]);
                         });

// The 252 byte values (1 to 255 without CR, LF and 0x1A) must pass from the box to the file and
// come back unchanged, both in the list after the add and after a reload by Button6.
TEST_F(EditTest, EveryStorableByteSurvivesTheBoxAndTheFile) {
    writeBytes("Murvik.txt", "");
    startForm();
    // All bytes but the three that end a line or the readable content.
    std::string bytes;
    for (int b = 1; b < 256; ++b)
        if (b != '\r' && b != '\n' && b != 0x1A)
            bytes += static_cast<char>(b);
    typeBytes(bytes);
    // An assert and not an expect: if the box alone changed a byte, the test stops here, so a
    // later mismatch points at storing and not at typing.
    ASSERT_EQ(edit1Bytes(), bytes) << "the box keeps every character";
    press(form().get<Button3>());
    EXPECT_EQ(readBytes("Murvik.txt"), bytes + "\r\n");
    EXPECT_THAT(listLines(), ElementsAre(bytes));
    press(form().get<Button6>());
    EXPECT_THAT(listLines(), ElementsAre(bytes));
}

// A click puts a stored line's address into the box; adding it stores the
// same bytes again.
TEST_F(EditTest, AClickedAddressAddedAgainKeepsItsBytes) {
    std::string address;
    // Space and star are left out as well, so the 250 remaining bytes form one address. The space
    // joined after it splits the address from the description in the stored line.
    for (int b = 1; b < 256; ++b)
        if (b != '\r' && b != '\n' && b != 0x1A && b != ' ' && b != '*')
            address += static_cast<char>(b);
    const std::string line = address + " \xCE\xEF\xE8\xF1\xE0\xED\xE8\xE5"; // " Описание"
    writeBytes("Murvik.txt", line + "\r\n");
    startForm();
    clickLine(0);
    // The click must put only the part before the first space into the box.
    ASSERT_EQ(edit1Bytes(), address);
    press(form().get<Button3>());
    // The second stored line is the bare address, appended after the original line with its
    // description.
    EXPECT_EQ(readBytes("Murvik.txt"), line + "\r\n" + address + "\r\n");
    EXPECT_THAT(listLines(), ElementsAre(line, address));
    EXPECT_EQ(beeps(), 2) << "a long text, and no space to keep in the box";
}

TEST_F(EditTest, AddToAReadOnlyListFileIsRefused) {
    writeBytes("Murvik.txt", "a\r\n");
    startForm();
    // Made read-only only after the form has loaded, so only the add meets the denied access.
    ReadOnlyFile readOnly("Murvik.txt");
    add("b c");
    EXPECT_THAT(errors(), ElementsAre("File access denied."));
    EXPECT_EQ(readBytes("Murvik.txt"), "a\r\n");
    EXPECT_THAT(listLines(), ElementsAre("a"));
}

TEST_F(EditTest, AddWhileAnotherProgramWritesIsError32) {
    writeBytes("Murvik.txt", "a\r\n");
    startForm();
    // Another handle holds the file open for writing while the add runs; neither the file nor the
    // list may change.
    HeldByAWriter writer("Murvik.txt");
    ASSERT_TRUE(writer.held());
    add("b c");
    // Let go before the file is read back for the checks.
    writer.release();
    EXPECT_THAT(errors(), ElementsAre("I/O error 32."));
    EXPECT_EQ(readBytes("Murvik.txt"), "a\r\n");
    EXPECT_THAT(listLines(), ElementsAre("a"));
}

// ---- Сделать BAK ----

struct DatedCase {
    // The time the clock is fixed to, and the copy's file name expected for it.
    const char* name;
    limvar::LocalTime time;
    const char* file;
};
void PrintTo(const DatedCase& c, std::ostream* os) {
    *os << c.name;
}

class DatedCopy : public EditTest, public ::testing::WithParamInterface<DatedCase> {};

TEST_P(DatedCopy, IsNamedByTheTimeOfDay) {
    // The list holds a Ctrl-Z with text after it; the copy must hold every byte, tail included,
    // though the list rows stop at the Ctrl-Z.
    const std::string list = "a\r\nb \xCC\xEE\xE9\r\n\x1Atail";
    writeBytes("Murvik.txt", list);
    startForm();
    // Fixed after startForm, so only the copy's name depends on the case's time.
    limvar::setFixedLocalTime(GetParam().time);
    press(form().get<Button9>());
    EXPECT_EQ(label1(), std::string("Сохранено в ") + GetParam().file);
    EXPECT_EQ(readBytes(GetParam().file), list);
    EXPECT_THAT(folderEntries(), UnorderedElementsAre("Murvik.txt", GetParam().file));
    EXPECT_EQ(beeps(), 0);
}

// The names join the third, fifth, sixth and seventh fields without leading zeros.
// {2026,5,3,0,14,5,9} gives 3,14,5,9, so "31459.txt"; {2026,6,1,1,0,0,0} gives "1000.txt". The
// year, month and fourth field do not appear.
INSTANTIATE_TEST_SUITE_P(
    Times, DatedCopy,
    ::testing::Values(DatedCase{"Afternoon", {2026, 5, 3, 0, 14, 5, 9}, "31459.txt"},
                      DatedCase{"Midnight", {2026, 6, 1, 1, 0, 0, 0}, "1000.txt"},
                      DatedCase{"LastSecond", {2026, 12, 31, 4, 23, 59, 59}, "31235959.txt"}),
    CaseByName{});

// Both presses fall in the same fixed second, so the second copy writes over 1000.txt with the
// list as it is after the add, and no second copy appears.
TEST_F(EditTest, TwoDatedCopiesInOneSecondGiveOneFile) {
    writeBytes("Murvik.txt", "a\r\n");
    startForm();
    limvar::setFixedLocalTime(limvar::LocalTime{2026, 6, 1, 1, 0, 0, 0});
    press(form().get<Button9>());
    add("b c");
    press(form().get<Button9>());
    EXPECT_EQ(readBytes("1000.txt"), "a\r\nb c\r\n");
    EXPECT_THAT(folderEntries(), UnorderedElementsAre("Murvik.txt", "1000.txt"));
    EXPECT_EQ(label1(), "Сохранено в 1000.txt");
}

TEST_F(EditTest, ADatedCopyReplacesOneOfAnyCase) {
    writeBytes("Murvik.txt", "new\r\n");
    writeBytes("1000.TXT", "old\r\n");
    startForm();
    limvar::setFixedLocalTime(limvar::LocalTime{2026, 6, 1, 1, 0, 0, 0});
    press(form().get<Button9>());
    EXPECT_EQ(readBytes("1000.TXT"), "new\r\n");
    EXPECT_THAT(folderEntries(), UnorderedElementsAre("Murvik.txt", "1000.TXT"));
}

// Each fault is set up after the form has loaded and lasts only for the block. The folder listing
// is taken after the fault is set up, so entries the fault makes, such as a directory, count as
// already there.
TEST_P(DatedCopyFault, SaysTheCopyWasNotMade) {
    writeBytes("Murvik.txt", "a\r\nb\r\n");
    startForm();
    limvar::setFixedLocalTime(limvar::LocalTime{2026, 5, 3, 0, 14, 5, 9});
    std::set<std::string> before;
    {
        // The shared_ptr<void> keeps whatever object holds the fault in place and releases it when
        // the block ends, as ReadOnlyFolder's destructor restores the folder's mode. An empty
        // pointer means there is nothing to undo.
        const std::shared_ptr<void> fault = GetParam().arrange();
        before = folderEntries();
        press(form().get<Button9>());
    }
    EXPECT_EQ(beeps(), 1);
    EXPECT_EQ(label1(), std::string("Не удалось сохранить в 31459.txt"));
    EXPECT_EQ(folderEntries(), before);
    EXPECT_TRUE(errors().empty());
}

INSTANTIATE_TEST_SUITE_P(Faults, DatedCopyFault,
                         ::testing::Values(CopyFault{"DirectoryOfThatName",
                                                     [] {
                                                         // A directory takes the copy's name, so no file of
                                                         // that name can be written.
                                                         std::filesystem::create_directory(
                                                             "31459.txt");
                                                         return std::shared_ptr<void>();
                                                     }},
                                           CopyFault{"NoListFile",
                                                     [] {
                                                         // The list file goes away after it was loaded,
                                                         // leaving nothing to copy.
                                                         std::filesystem::remove("Murvik.txt");
                                                         return std::shared_ptr<void>();
                                                     }}),
                         CaseByName{});

// ---- Удалить запись ----

struct DeleteCase {
    // selected is the row clicked before the delete; selectedAfter is the row selected after it,
    // or -1 for none.
    const char* name;
    std::vector<std::string> lines;
    int selected;
    std::vector<std::string> left;
    int selectedAfter;
};
void PrintTo(const DeleteCase& c, std::ostream* os) {
    *os << c.name;
}

class DeleteLink : public EditTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteLink, RemovesTheSelectedLineAndRestoresTheSelection) {
    const DeleteCase& c = GetParam();
    const std::string before = crlfLines(c.lines);
    writeBytes("Murvik.txt", before);
    startForm();
    clickLine(c.selected);
    // Set so the test proves the delete clears Label1.
    form().get<Label1>().SetCaption(u"shown");
    press(form().get<Button8>());
    EXPECT_EQ(readBytes("Murvik.txt"), crlfLines(c.left));
    // The backup holds the file exactly as it was before the delete.
    EXPECT_EQ(readBytes("Murvik.bak"), before);
    EXPECT_THAT(listLines(), ElementsAreArray(c.left));
    EXPECT_EQ(form().get<ListBox1>().ItemIndex(), c.selectedAfter);
    EXPECT_EQ(label2(), countText(static_cast<int>(c.left.size())));
    EXPECT_EQ(edit1(), "");
    EXPECT_EQ(label1(), "");
    EXPECT_EQ(beeps(), 0);
    EXPECT_TRUE(errors().empty());
    EXPECT_THAT(folderEntries(), UnorderedElementsAre("Murvik.txt", "Murvik.bak"));
}

// The selection stays only if the row is above 0 and still exists. Second keeps 1, while First
// (row 0) and Last (row 2 of now two rows) get -1. With two equal "x" rows, row 1 goes by its
// place and one x remains.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeleteLink,
    ::testing::Values(DeleteCase{"First", {"a A", "b B", "c C"}, 0, {"b B", "c C"}, -1},
                      DeleteCase{"Second", {"a A", "b B", "c C"}, 1, {"a A", "c C"}, 1},
                      DeleteCase{"Last", {"a A", "b B", "c C"}, 2, {"a A", "b B"}, -1},
                      DeleteCase{"Only", {"a A"}, 0, {}, -1},
                      DeleteCase{"OneOfTwoEqualLines", {"x", "x", "y"}, 1, {"x", "y"}, 1}),
    CaseByName{});

// Two presses of "Удалить запись" in a row: the first deletes the chosen
// line; the second deletes the line that followed it, or, when nothing is
// selected after the first or the last line, nothing.
struct TwoDeletesCase {
    const char* name;
    int selected;
    std::vector<std::string> afterFirst;
    int selectedAfterFirst;
    std::vector<std::string> afterSecond;
};
void PrintTo(const TwoDeletesCase& c, std::ostream* os) {
    *os << c.name;
}

class TwoDeletes : public EditTest, public ::testing::WithParamInterface<TwoDeletesCase> {};

// The first press sets the selection that decides what the second press does.
TEST_P(TwoDeletes, TheSecondPressDeletesOnlyWhatIsSelected) {
    const TwoDeletesCase& c = GetParam();
    writeBytes("Murvik.txt", "a A\r\nb B\r\nc C\r\n");
    startForm();
    clickLine(c.selected);
    press(form().get<Button8>());
    EXPECT_THAT(listLines(), ElementsAreArray(c.afterFirst));
    EXPECT_EQ(form().get<ListBox1>().ItemIndex(), c.selectedAfterFirst);
    press(form().get<Button8>());
    EXPECT_EQ(readBytes("Murvik.txt"), crlfLines(c.afterSecond));
    EXPECT_THAT(listLines(), ElementsAreArray(c.afterSecond));
    EXPECT_EQ(form().get<ListBox1>().ItemIndex(), -1);
    EXPECT_EQ(label2(), countText(static_cast<int>(c.afterSecond.size())));
    EXPECT_EQ(edit1(), "");
    // The second press is refused exactly when the first left nothing selected, that is, after
    // deleting row 0 or the last row.
    const bool refused = c.selectedAfterFirst < 0;
    EXPECT_EQ(beeps(), refused ? 1 : 0);
    EXPECT_EQ(label1(), refused ? kNothingSelected : "");
    // The backup: the list before the second press.
    EXPECT_EQ(readBytes("Murvik.bak"), crlfLines(c.afterFirst));
    EXPECT_TRUE(errors().empty());
}

// In Second, deleting row 1 leaves "c C" selected at row 1, so the second press removes it and
// only "a A" is left.
INSTANTIATE_TEST_SUITE_P(
    Rows, TwoDeletes,
    ::testing::Values(TwoDeletesCase{"First", 0, {"b B", "c C"}, -1, {"b B", "c C"}},
                      TwoDeletesCase{"Second", 1, {"a A", "c C"}, 1, {"a A"}},
                      TwoDeletesCase{"Last", 2, {"a A", "b B"}, -1, {"a A", "b B"}}),
    CaseByName{});

// "Добавить" puts the new line at the end and leaves the selection where it
// was.
TEST_F(EditTest, AddKeepsTheSelectedLineSelected) {
    writeBytes("Murvik.txt", "a A\r\nb B\r\nc C\r\n");
    startForm();
    clickLine(1);
    add("d D");
    EXPECT_THAT(listLines(), ElementsAre("a A", "b B", "c C", "d D"));
    EXPECT_EQ(form().get<ListBox1>().ItemIndex(), 1);
}

// With no row selected the delete beeps and shows kNothingSelected. It still writes the current
// list over a stale Murvik.bak.
TEST_F(EditTest, DeleteWithNothingSelectedRefreshesTheBackupOnly) {
    writeBytes("Murvik.txt", "a\r\nb\r\n");
    writeBytes("Murvik.bak", "stale");
    startForm();
    press(form().get<Button8>());
    EXPECT_EQ(beeps(), 1);
    EXPECT_EQ(label1(), kNothingSelected);
    EXPECT_EQ(readBytes("Murvik.txt"), "a\r\nb\r\n");
    EXPECT_EQ(readBytes("Murvik.bak"), "a\r\nb\r\n");
    EXPECT_THAT(listLines(), ElementsAre("a", "b"));
}

// The list shows some of the file's lines, each with its place in the file,
// as a filter result does.
TEST_F(EditTest, DeleteInAFilterViewLeavesTheHiddenLinesAndTheirCase) {
    const std::string before = "Alpha\r\nbeta Site\r\nGamma\r\nDelta SITE\r\nEpsilon\r\n";
    writeBytes("Murvik.txt", before);
    startForm();
    limvar::LinkRows shown;
    shown.add("beta Site", 1);
    shown.add("Delta SITE", 3);
    form().get<ListBox1>().Assign(std::move(shown));
    clickLine(1);
    press(form().get<Button8>());
    EXPECT_EQ(readBytes("Murvik.txt"), "Alpha\r\nbeta Site\r\nGamma\r\nEpsilon\r\n");
    EXPECT_EQ(readBytes("Murvik.bak"), before);
    // After the delete the list shows every file line again, and row 1 stays selected.
    EXPECT_THAT(listLines(), ElementsAre("Alpha", "beta Site", "Gamma", "Epsilon"));
    EXPECT_EQ(form().get<ListBox1>().ItemIndex(), 1);
    EXPECT_EQ(label2(), countText(4));
    EXPECT_EQ(beeps(), 0);
}

TEST_F(EditTest, DeleteInAPartlyLoadedListKeepsTheLinesNotShown) {
    std::string before;
    // There are 50005 lines, but the form loads 50001 rows, as the assertion checks, so four lines
    // are never shown.
    for (int i = 0; i < 50005; ++i)
        before += "line" + std::to_string(i) + "\r\n";
    writeBytes("Murvik.txt", before);
    startForm();
    ASSERT_EQ(form().get<ListBox1>().Count(), 50001);
    clickLine(2);
    ASSERT_EQ(form().get<ListBox1>().ItemIndex(), 2);
    press(form().get<Button8>());
    EXPECT_EQ(beeps(), 0);
    EXPECT_TRUE(errors().empty());
    std::string expected = before;
    // find returns the first "line2\r\n", which is the line at index 2; erasing its 7 bytes gives
    // the expected file.
    expected.erase(expected.find("line2\r\n"), 7);
    // Compared as a whole: a difference of two 400 KB texts is no read.
    EXPECT_TRUE(readBytes("Murvik.txt") == expected);
    // The list was read again: still 50001 rows, each later line moved up one, so row 50000 now
    // holds line50001.
    EXPECT_EQ(form().get<ListBox1>().Count(), 50001);
    EXPECT_EQ(form().get<ListBox1>().Line(2), "line3");
    EXPECT_EQ(form().get<ListBox1>().Line(50000), "line50001");
    EXPECT_EQ(form().get<ListBox1>().ItemIndex(), 2);
    EXPECT_EQ(label1(), "Показано не всё!");
}

TEST_F(EditTest, DeleteKeepsWhatFollowsACtrlZ) {
    // The list shows only the lines before the Ctrl-Z, the partial "c" among them. The bytes after
    // it must stay in the file through the delete.
    writeBytes("Murvik.txt", "a\r\nb\r\nc\x1Ahidden\r\nlines\r\n");
    startForm();
    clickLine(1);
    press(form().get<Button8>());
    EXPECT_EQ(readBytes("Murvik.txt"), "a\r\nc\x1Ahidden\r\nlines\r\n");
    EXPECT_THAT(listLines(), ElementsAre("a", "c"));
}

TEST_F(EditTest, ALineJustAddedCanBeDeletedPastTheLoadLimit) {
    std::string before;
    for (int i = 0; i < 50003; ++i)
        before += "line" + std::to_string(i) + "\r\n";
    writeBytes("Murvik.txt", before);
    startForm();
    add("new line");
    ASSERT_EQ(form().get<ListBox1>().Line(50001), "new line");
    clickLine(50001);
    press(form().get<Button8>());
    // Deleting by its place must remove exactly the added line, leaving the file as it was before
    // the add.
    EXPECT_EQ(readBytes("Murvik.txt"), before);
    EXPECT_EQ(form().get<ListBox1>().Count(), 50001);
}

TEST_F(EditTest, DeleteAfterAnotherProgramMovedTheLineWritesNothing) {
    writeBytes("Murvik.txt", "a\r\nb\r\nc\r\n");
    startForm();
    writeBytes("Murvik.txt", "new\r\na\r\nb\r\nc\r\n");
    clickLine(1);
    press(form().get<Button8>());
    // The line at the row's place no longer matches, so nothing is written, and the list and
    // selection stay as they were.
    EXPECT_EQ(beeps(), 1);
    EXPECT_EQ(label1(), kChangedElsewhere);
    EXPECT_EQ(readBytes("Murvik.txt"), "new\r\na\r\nb\r\nc\r\n");
    EXPECT_THAT(listLines(), ElementsAre("a", "b", "c"));
    EXPECT_EQ(form().get<ListBox1>().ItemIndex(), 1);
    // As asked: show all, then the same line goes.
    press(form().get<Button6>());
    // After the reload "b" is row 2.
    clickLine(2);
    press(form().get<Button8>());
    EXPECT_EQ(readBytes("Murvik.txt"), "new\r\na\r\nc\r\n");
    EXPECT_THAT(listLines(), ElementsAre("new", "a", "c"));
}

TEST_F(EditTest, DeleteKeepsALineAnotherProgramAddedAtTheEnd) {
    writeBytes("Murvik.txt", "a\r\nb\r\nc\r\n");
    startForm();
    // Appended after loading; the lines up to the deleted one are unchanged, so the delete goes
    // ahead and keeps the new line.
    writeBytes("Murvik.txt", "a\r\nb\r\nc\r\nd\r\n");
    clickLine(1);
    press(form().get<Button8>());
    EXPECT_EQ(readBytes("Murvik.txt"), "a\r\nc\r\nd\r\n");
    EXPECT_THAT(listLines(), ElementsAre("a", "c", "d"));
    EXPECT_EQ(beeps(), 0);
}

// After a delete the list shows the file's lines: a list that held the
// whole file, unchanged since it was read, loses the one row and is not read
// again; a list that holds a part of a longer file, or one whose file was
// changed elsewhere, is read again.
struct ShownAfterDelete {
    const char* name;
    std::string before;
    // Runs once after loading and before the first delete.
    void (*elsewhere)(); // what another program does to the file meanwhile
    // Rows deleted one after another, each with whether the list is read
    // again after it.
    std::vector<std::pair<int, bool>> deletes;
};
void PrintTo(const ShownAfterDelete& c, std::ostream* os) {
    *os << c.name;
}

std::string numberedList(int n) {
    std::string list;
    for (int i = 0; i < n; ++i)
        list += "http://site/" + std::to_string(i) + " page " + std::to_string(i) + "\r\n";
    return list;
}

class DeleteShows : public EditTest, public ::testing::WithParamInterface<ShownAfterDelete> {};

TEST_P(DeleteShows, TheLinesOfTheFile) {
    const ShownAfterDelete& c = GetParam();
    writeBytes("Murvik.txt", c.before);
    startForm();
    c.elsewhere();
    for (auto [row, readAgain] : c.deletes) {
        clickLine(row);
#ifndef _WIN32
        // A delete that only drops a row gives at most one list update; more than one means the
        // list was filled again from the file.
        const int updates = listUpdates();
        press(form().get<Button8>());
        EXPECT_EQ(listUpdates() - updates > 1, readAgain) << "row " << row;
#else
        // Windows tells no state of a file: there the list is always read
        // again.
        (void)readAgain;
        press(form().get<Button8>());
#endif
        // Whatever path the delete took, the list must equal the file's lines as splitListLines
        // reads them now.
        const limvar::LoadedLines file = limvar::splitListLines(readBytes("Murvik.txt"));
        EXPECT_THAT(listLines(), ElementsAreArray(file.lines)) << "row " << row;
        // The selection rule worked: after deleting row 1 of five it stays 1; after deleting row
        // 0, or the row that was last, it is -1.
        EXPECT_EQ(form().get<ListBox1>().ItemIndex(),
                  row > 0 && row < form().get<ListBox1>().Count() ? row : -1);
        EXPECT_EQ(label2(), countText(static_cast<int>(file.lines.size())));
        EXPECT_EQ(label1(), file.truncated ? kNotAllShown : "");
    }
    EXPECT_EQ(beeps(), 0);
    EXPECT_TRUE(errors().empty());
}

// In WholeFile, rows 1, 1, 2 and 0 taken from a..e leave a c d e, then a d e, then a d, then d,
// with no reload. Only LineAddedElsewhere and ReplacedElsewhere reload on the first delete; after
// that the list matches the file again.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeleteShows,
    ::testing::Values(
        ShownAfterDelete{"WholeFile",
                         "a A\r\nb B\r\nc C\r\nd D\r\ne E",
                         [] {},
                         {{1, false}, {1, false}, {2, false}, {0, false}}},
        ShownAfterDelete{"BareCrAndLf",
                         "a A\rb B\r\n\nc C\r\r\nd D",
                         [] {},
                         {{0, false}, {1, false}, {0, false}}},
        ShownAfterDelete{
            "PartOfALongerFile", numberedList(50003), [] {}, {{0, true}, {50000, true}, {3, true}}},
        ShownAfterDelete{
            "LineAddedElsewhere",
            "a A\r\nb B\r\nc C\r\n",
            [] { std::ofstream("Murvik.txt", std::ios::binary | std::ios::app) << "d D\r\n"; },
            {{1, true}, {1, false}}},
        // Another file renamed over the list, of the same size, the same
        // second: a file of its own all the same.
        ShownAfterDelete{"ReplacedElsewhere",
                         "a A\r\nb B\r\nc C\r\n",
                         [] {
                             // The replacing file has the same size as the list but is a file of
                             // its own; the delete must treat the list file as changed.
                             writeBytes("new.txt", "a A\r\nb B\r\nC c\r\n");
                             std::filesystem::rename("new.txt", "Murvik.txt");
                         },
                         {{1, true}, {1, false}}}),
    CaseByName{});

// The fault stops Murvik.bak from being written. The delete beeps, shows kNoBackup, and leaves the
// file, list, selection and folder as they were.
TEST_P(DeleteWithoutBackup, ChangesNothing) {
    const std::string before = "a\r\nb\r\nc\r\n";
    writeBytes("Murvik.txt", before);
    startForm();
    clickLine(1);
    std::set<std::string> entries;
    {
        const std::shared_ptr<void> fault = GetParam().arrange();
        entries = folderEntries();
        press(form().get<Button8>());
    }
    EXPECT_EQ(beeps(), 1);
    EXPECT_EQ(label1(), kNoBackup);
    EXPECT_EQ(readBytes("Murvik.txt"), before);
    EXPECT_THAT(listLines(), ElementsAre("a", "b", "c"));
    EXPECT_EQ(form().get<ListBox1>().ItemIndex(), 1);
    EXPECT_EQ(folderEntries(), entries);
    EXPECT_TRUE(errors().empty());
}

INSTANTIATE_TEST_SUITE_P(Faults, DeleteWithoutBackup,
                         ::testing::Values(BackupFault{"DirectoryNamedMurvikBak",
                                                       [] {
                                                           // A directory under the backup's name stops the
                                                           // backup from being written.
                                                           std::filesystem::create_directory(
                                                               "Murvik.bak");
                                                           return std::shared_ptr<void>();
                                                       }}),
                         CaseByName{});

TEST_F(EditTest, DeleteFromAReadOnlyListFileIsReportedAndLosesNothing) {
    writeBytes("Murvik.txt", "a\r\nb\r\n");
    startForm();
    clickLine(0);
    if (underWine())
        GTEST_SKIP() << "Wine replaces a read-only file, Windows refuses to";
    // Made read-only only after loading and clicking, so only the delete itself is refused.
    ReadOnlyFile readOnly("Murvik.txt");
    press(form().get<Button8>());
    EXPECT_THAT(errors(), ElementsAre("File access denied."));
    EXPECT_EQ(readBytes("Murvik.txt"), "a\r\nb\r\n");
    // The backup is still made from the read-only file, and nothing of the list is lost.
    EXPECT_EQ(readBytes("Murvik.bak"), "a\r\nb\r\n");
    EXPECT_THAT(listLines(), ElementsAre("a", "b"));
}
