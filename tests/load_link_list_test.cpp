// Loading the list file into the window in memory.
#include "tests/form_fixture.h"

#include "tests/held_file.h"

#include <filesystem>

using ::testing::ElementsAre;

// With no list file, starting the form creates an empty Murvik.txt, shows no lines, leaves Label1
// empty, puts the count 0 in Label2 and reports no error.
TEST_F(FormTest, NoListFileCreatesAnEmptyOne) {
    startForm();
    EXPECT_TRUE(std::filesystem::is_regular_file("Murvik.txt"));
    EXPECT_EQ(readBytes("Murvik.txt"), "");
    EXPECT_EQ(form().get<ListBox1>().Count(), 0);
    EXPECT_EQ(label1(), "");
    EXPECT_EQ(label2(), countText(0));
    EXPECT_TRUE(errors().empty());
}

// The empty second line is kept as a list entry and counted, so three lines give a count of 3.
TEST_F(FormTest, ThreeLinesInFileOrderWithTheirCount) {
    writeBytes("Murvik.txt", "http://a A\r\n\r\nsite \xCC\xEE\xE9\r\n");
    startForm();
    EXPECT_THAT(listLines(), ElementsAre("http://a A", "", "site \xCC\xEE\xE9"));
    EXPECT_EQ(label2(), countText(3));
}

// The name is matched whatever its case, so the existing file is loaded and no second list file
// appears.
TEST_F(FormTest, AnyCaseOfTheNameIsTheListFile) {
    writeBytes("murvik.TXT", "x\r\n");
    startForm();
    EXPECT_THAT(listLines(), ElementsAre("x"));
    EXPECT_THAT(folderEntries(), ElementsAre("murvik.TXT")) << "no second list file";
}

// At exactly 50001 lines and at 60000, the list holds 50001 entries, the last being index 50000,
// and Label1 shows the warning.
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

// Label1 is set by hand before Button6 is pressed, so the check proves that loading an empty file
// leaves it untouched.
TEST_F(FormTest, AnEmptyFileLeavesTheStatusLineAsItWas) {
    writeBytes("Murvik.txt", "");
    startForm();
    form().get<Label1>().SetCaption(u"kept");
    press(form().get<Button6>());
    EXPECT_EQ(label1(), "kept");
    EXPECT_EQ(label2(), countText(0));
}

// While another writer holds the file, nothing is shown and Label2 is blank; once the writer lets
// go, Button6 loads both lines and the file's bytes are unchanged.
TEST_F(FormTest, AFileLockedByAWriterIsError32AndLosesNothing) {
    writeBytes("Murvik.txt", "a\r\nb\r\n");
    HeldByAWriter writer("Murvik.txt");
    ASSERT_TRUE(writer.held());
    startForm();
    EXPECT_THAT(errors(), ElementsAre("I/O error 32."));
    EXPECT_EQ(form().get<ListBox1>().Count(), 0);
    EXPECT_EQ(label2(), "");
    writer.release();
    press(form().get<Button6>());
    EXPECT_THAT(listLines(), ElementsAre("a", "b"));
    EXPECT_EQ(readBytes("Murvik.txt"), "a\r\nb\r\n");
}

// A directory at the list file's name yields the access-denied message and an empty list.
TEST_F(FormTest, ADirectoryNamedLikeTheListFileIsReported) {
    std::filesystem::create_directory("Murvik.txt");
    startForm();
    EXPECT_THAT(errors(), ElementsAre("File access denied."));
    EXPECT_EQ(form().get<ListBox1>().Count(), 0);
}
