// Loading the list file into the window, and filling it anew.
#include "tests/form/form_fixture.h"

#include "tests/support/case_name.h"
#include "tests/support/held_file.h"

#include <filesystem>
#include <fstream>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// With no list file, starting the form creates Murvik.txt with no bytes in it, shows no rows,
// leaves label1 empty and sets label2 to the count of zero.
TEST_F(FormTest, NoListFileCreatesAnEmptyOne) {
    startForm();
    EXPECT_TRUE(std::filesystem::is_regular_file("Murvik.txt"));
    EXPECT_EQ(readBytes("Murvik.txt"), "");
    EXPECT_EQ(form().get<ListBox1>().Count(), 0);
    EXPECT_EQ(label1(), "");
    EXPECT_EQ(label2(), countText(0));
    EXPECT_TRUE(errors().empty());
}

TEST_F(FormTest, ThreeLinesInFileOrderWithTheirCount) {
    // The empty middle line still becomes a row, so the count is 3, and the third line's bytes
    // come back exactly as stored, in file order.
    writeBytes("Murvik.txt", "http://a A\r\n\r\nsite \xCC\xEE\xE9\r\n");
    startForm();
    EXPECT_THAT(listLines(), ElementsAre("http://a A", "", "site \xCC\xEE\xE9"));
    EXPECT_EQ(label2(), countText(3));
}

TEST_F(FormTest, AnyCaseOfTheNameIsTheListFile) {
    // The list file's name is matched regardless of case: murvik.TXT is read, and the folder still
    // holds only that entry, so no Murvik.txt is made beside it.
    writeBytes("murvik.TXT", "x\r\n");
    startForm();
    EXPECT_THAT(listLines(), ElementsAre("x"));
    EXPECT_THAT(folderEntries(), ElementsAre("murvik.TXT")) << "no second list file";
}

// A file of exactly 50001 lines gets the message just as one of 60000 does, and both show rows 0
// to 50000, the last being line50000.
TEST_F(FormTest, TheLimitShowsTheFirst50001LinesWithAMessage) {
    for (int total : {50001, 60000}) {
        std::string data;
        for (int i = 0; i < total; ++i)
            data += "line" + std::to_string(i) + "\r\n";
        writeBytes("Murvik.txt", data);
        startForm();
        EXPECT_EQ(form().get<ListBox1>().Count(), 50001) << total;
        EXPECT_EQ(form().get<ListBox1>().Line(50000), "line50000");
        EXPECT_EQ(label1(), "Показано не всё!");
        EXPECT_EQ(label2(), countText(50001));
    }
}

// A reread of an empty file sets only label2 to the zero count and leaves label1 at "kept",
// whatever it held.
TEST_F(FormTest, AnEmptyFileLeavesTheStatusLineAsItWas) {
    writeBytes("Murvik.txt", "");
    startForm();
    form().get<Label1>().SetCaption(u"kept");
    press(form().get<Button6>());
    EXPECT_EQ(label1(), "kept");
    EXPECT_EQ(label2(), countText(0));
}

// While another handle holds the file open for writing, the start-up read fails with error 32, the
// list stays empty and label2 is blank rather than a count.
TEST_F(FormTest, AFileLockedByAWriterIsError32AndLosesNothing) {
    writeBytes("Murvik.txt", "a\r\nb\r\n");
    HeldByAWriter writer("Murvik.txt");
    ASSERT_TRUE(writer.held());
    startForm();
    EXPECT_THAT(errors(), ElementsAre("I/O error 32."));
    EXPECT_EQ(form().get<ListBox1>().Count(), 0);
    EXPECT_EQ(label2(), "");
    writer.release();
    // After release, Button6 reads both lines, and the file's bytes are unchanged, so the failed
    // read did not rewrite or truncate it.
    press(form().get<Button6>());
    EXPECT_THAT(listLines(), ElementsAre("a", "b"));
    EXPECT_EQ(readBytes("Murvik.txt"), "a\r\nb\r\n");
}

TEST_F(FormTest, ADirectoryNamedLikeTheListFileIsReported) {
    // A folder at the list file's path is reported as denied access and leaves the list empty.
    std::filesystem::create_directory("Murvik.txt");
    startForm();
    EXPECT_THAT(errors(), ElementsAre("File access denied."));
    EXPECT_EQ(form().get<ListBox1>().Count(), 0);
}

// A list that cannot be read again shows nothing: no row of what it showed
// before stays to be opened or deleted.
TEST_F(FormTest, AListThatCannotBeReadAgainShowsNothing) {
    writeBytes("Murvik.txt", "a\r\nb\r\n");
    startForm();
    ASSERT_THAT(listLines(), ElementsAre("a", "b"));
    HeldByAWriter writer("Murvik.txt");
    ASSERT_TRUE(writer.held());
    press(form().get<Button6>());
    EXPECT_THAT(errors(), ElementsAre("I/O error 32."));
    // The failed reread empties the list instead of keeping a and b.
    EXPECT_THAT(listLines(), ElementsAre());
    writer.release();
    press(form().get<Button6>());
    EXPECT_THAT(listLines(), ElementsAre("a", "b"));
}

#ifndef _WIN32
// Filling the list anew is one change of its content (on the Qt face one
// reset of its model), whatever it showed before; a delete that reads the
// list again is two: the row leaves, then the list is read once.
enum class Refill {
    // ShowAll and its variants press Button6, Filter and its variants press Button5, and the two
    // Delete cases press Button8.
    ShowAll,
    Filter,
    ShowAllAfterAFilter,
    ShowAllWithTheFileGone,
    FilterWithTheFileGone,
    DeleteAfterAnotherProgramAdded,
    DeleteInAFilter,
};
// changes is how many list updates the pressed button alone must cause, and shown is the rows
// afterwards.
struct RefillCase {
    const char* name;
    Refill refill;
    int changes;
    std::vector<std::string> shown;
};
// Google Test prints a parameter with this, so a failing case is named by its name field.
void PrintTo(const RefillCase& c, std::ostream* os) {
    *os << c.name;
}

class Refills : public FormTest, public ::testing::WithParamInterface<RefillCase> {};

TEST_P(Refills, ChangeTheListOnlyAsOftenAsTheyMust) {
    const RefillCase& c = GetParam();
    writeBytes("Murvik.txt", "a A\r\nb B\r\nab AB\r\n");
    startForm();
    // "b" is typed in every case, but only Button5 uses it, keeping the rows that contain b: "b B"
    // and "ab AB".
    type("b");
    if (c.refill == Refill::ShowAllAfterAFilter || c.refill == Refill::DeleteInAFilter)
        press(form().get<Button5>());
    if (c.refill == Refill::ShowAllWithTheFileGone || c.refill == Refill::FilterWithTheFileGone)
        std::filesystem::remove("Murvik.txt");
    if (c.refill == Refill::DeleteAfterAnotherProgramAdded) {
        // The line is appended behind the form's back, then row 1 ("b B") is selected: deleting it
        // is one update and the reread that then shows "c C" is the second.
        std::ofstream("Murvik.txt", std::ios::binary | std::ios::app) << "c C\r\n";
        clickLine(1);
    }
    // The filter shows "b B" and "ab AB", so row 0 is "b B", and after the delete and reread under
    // the filter only "ab AB" is left.
    if (c.refill == Refill::DeleteInAFilter)
        clickLine(0);
    // Counting starts here so the updates from startForm, the filter and the clicks are left out.
    const int before = listUpdates();
    switch (c.refill) {
    case Refill::ShowAll:
    case Refill::ShowAllAfterAFilter:
    case Refill::ShowAllWithTheFileGone:
        press(form().get<Button6>());
        break;
    case Refill::Filter:
    case Refill::FilterWithTheFileGone:
        press(form().get<Button5>());
        break;
    case Refill::DeleteAfterAnotherProgramAdded:
    case Refill::DeleteInAFilter:
        press(form().get<Button8>());
        break;
    }
    EXPECT_EQ(listUpdates() - before, c.changes);
    EXPECT_THAT(listLines(), ElementsAreArray(c.shown));
    // With the file gone, the filter leaves label2 blank, while Button6 still shows the zero
    // count.
    EXPECT_EQ(label2(), c.refill == Refill::FilterWithTheFileGone
                            ? ""
                            : countText(static_cast<int>(c.shown.size())));
    EXPECT_TRUE(errors().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Refills,
    ::testing::Values(
        RefillCase{"ShowAll", Refill::ShowAll, 1, {"a A", "b B", "ab AB"}},
        RefillCase{"Filter", Refill::Filter, 1, {"b B", "ab AB"}},
        RefillCase{"ShowAllAfterAFilter", Refill::ShowAllAfterAFilter, 1, {"a A", "b B", "ab AB"}},
        RefillCase{"ShowAllWithTheFileGone", Refill::ShowAllWithTheFileGone, 1, {}},
        RefillCase{"FilterWithTheFileGone", Refill::FilterWithTheFileGone, 1, {}},
        RefillCase{"DeleteAfterAnotherProgramAdded",
                   Refill::DeleteAfterAnotherProgramAdded,
                   2,
                   {"a A", "ab AB", "c C"}},
        RefillCase{"DeleteInAFilter", Refill::DeleteInAFilter, 2, {"ab AB"}}),
    CaseByName{});
#endif
