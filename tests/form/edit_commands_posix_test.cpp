// What only Linux can make for real around "Добавить", "Сделать BAK" and
// "Удалить запись": a file size limit (a full disk), a read-only folder, a
// folder that cannot be listed, a time of last change put back.
#include "platform/system/clock.h"
#include "tests/form/edit_test.h"
#include "tests/support/case_name.h"
#include "tests/support/file_permissions.h"
#include "tests/support/file_size_limit.h"

#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>

using ::testing::ElementsAre;

namespace {

// The folder read-only (0555) for an ordinary user.
struct ReadOnlyFolder {
    ObeyFilePermissions asAUser;
    ReadOnlyFolder() { chmod(".", 0555); }
    ~ReadOnlyFolder() { chmod(".", 0755); }
};

// No file may grow past the given size.
template <rlim_t Bytes> std::shared_ptr<void> noRoom() {
    auto limit = std::make_shared<FileSizeLimit>(Bytes);
    EXPECT_TRUE(limit->active());
    return limit;
}

} // namespace

TEST_F(EditTest, AFailedAddLeavesFileListAndBoxAsTheyWere) {
    const std::string before = "a\r\nb\r\n";
    writeBytes("Murvik.txt", before);
    startForm();
    type("http://new.example.org/page Новая");
    {
        FileSizeLimit noRoom(before.size() + 5);
        ASSERT_TRUE(noRoom.active());
        press(form().get<Button3>());
    }
    EXPECT_THAT(errors(), ElementsAre("I/O error 112."));
    EXPECT_EQ(readBytes("Murvik.txt"), before);
    EXPECT_THAT(listLines(), ElementsAre("a", "b"));
    EXPECT_EQ(label2(), countText(2));
    EXPECT_EQ(edit1(), "http://new.example.org/page Новая");
    EXPECT_EQ(beeps(), 1) << "only the beep before adding";
}

INSTANTIATE_TEST_SUITE_P(PosixFaults, DatedCopyFault,
                         ::testing::Values(CopyFault{"ReadOnlyFolder",
                                                     [] {
                                                         return std::shared_ptr<void>(
                                                             std::make_shared<ReadOnlyFolder>());
                                                     }},
                                           // a list of 6 bytes
                                           CopyFault{"NoRoom", noRoom<3>}),
                         CaseByName{});

INSTANTIATE_TEST_SUITE_P(PosixFaults, DeleteWithoutBackup,
                         ::testing::Values(BackupFault{"ReadOnlyFolder",
                                                       [] {
                                                           return std::shared_ptr<void>(
                                                               std::make_shared<ReadOnlyFolder>());
                                                       }},
                                           // room for neither the backup nor the
                                           // new list ("a\r\nc\r\n"): the backup
                                           // may be the old file itself and need
                                           // no room of its own
                                           BackupFault{"NoRoom", noRoom<5>}),
                         CaseByName{});

// ---- A folder that cannot be read ----

// In a folder of mode 0300 (it may be written and entered, not listed) the
// rename of a new list or copy into place works, but the folder cannot be
// opened to sync that rename. The change is on disk and everyone sees it:
// the command has done its work, and says so.
class UnreadableFolder : public EditTest {
protected:
    template <class F> void inUnreadableFolder(F&& act) {
        ObeyFilePermissions asAUser;
        ASSERT_EQ(chmod(".", 0300), 0);
        act();
        chmod(".", 0755);
    }
};

struct RewritingAdd {
    const char* name;
    std::string before;
    std::string typed;
    std::string after;
};
void PrintTo(const RewritingAdd& c, std::ostream* os) {
    *os << c.name;
}

class AddInUnreadableFolder : public UnreadableFolder,
                              public ::testing::WithParamInterface<RewritingAdd> {};

TEST_P(AddInUnreadableFolder, StoresTheLineOnceAndSaysNothing) {
    const RewritingAdd& c = GetParam();
    writeBytes("Murvik.txt", c.before);
    startForm();
    inUnreadableFolder([&] { add(c.typed); });
    EXPECT_TRUE(errors().empty()) << ::testing::PrintToString(errors());
    EXPECT_EQ(readBytes("Murvik.txt"), c.after) << "the line once";
    EXPECT_THAT(listLines(), ElementsAre("a", c.typed));
    EXPECT_EQ(label2(), countText(2));
    EXPECT_THAT(folderEntries(), ElementsAre("Murvik.txt"));
}

INSTANTIATE_TEST_SUITE_P(
    Rewrites, AddInUnreadableFolder,
    ::testing::Values(RewritingAdd{"BeforeAFarCtrlZ", "a\r\n" + kFarTail, "http://new.example/ N",
                                   "a\r\nhttp://new.example/ N\r\n" + kFarTail},
                      RewritingAdd{"LongerThanAPage", "a\r\n",
                                   "http://new.example/ " + std::string(5000, 'N'),
                                   "a\r\nhttp://new.example/ " + std::string(5000, 'N') + "\r\n"}),
    CaseByName{});

TEST_F(UnreadableFolder, ADeleteTakesTheLineFromFileAndList) {
    const std::string before = "a A\r\nb B\r\nc C\r\n";
    writeBytes("Murvik.txt", before);
    startForm();
    clickLine(1);
    inUnreadableFolder([&] { press(form().get<Button8>()); });
    EXPECT_TRUE(errors().empty()) << ::testing::PrintToString(errors());
    EXPECT_EQ(beeps(), 0);
    EXPECT_EQ(label1(), "");
    EXPECT_EQ(readBytes("Murvik.txt"), "a A\r\nc C\r\n");
    EXPECT_EQ(readBytes("Murvik.bak"), before);
    EXPECT_THAT(listLines(), ElementsAre("a A", "c C"));
    EXPECT_EQ(label2(), countText(2));
}

TEST_F(UnreadableFolder, ADatedCopySaysItWasMade) {
    writeBytes("Murvik.txt", "a\r\nb\r\n");
    startForm();
    limvar::setFixedLocalTime(limvar::LocalTime{2026, 5, 3, 0, 14, 5, 9});
    inUnreadableFolder([&] { press(form().get<Button9>()); });
    EXPECT_EQ(label1(), "Сохранено в 31459.txt");
    EXPECT_EQ(beeps(), 0);
    EXPECT_EQ(readBytes("31459.txt"), "a\r\nb\r\n");
    EXPECT_TRUE(errors().empty());
}

// Another program edits the list in place, keeps its size and puts the time
// of last change back (touch -r): the delete still sees the change, by the
// file's status time, and shows the file as it is.
TEST_F(EditTest, DeleteSeesAnEditThatKeptTheSizeAndPutTheTimeBack) {
    writeBytes("Murvik.txt", "a A\r\nb B\r\nc C\r\n");
    startForm();
    struct stat loaded {};
    ASSERT_EQ(stat("Murvik.txt", &loaded), 0);
    struct stat edited {};
    // Written again until the system's clock for file times has moved on.
    do {
        writeBytes("Murvik.txt", "a A\r\nb B\r\nC c\r\n");
        const struct timespec times[2] = {loaded.st_atim, loaded.st_mtim};
        ASSERT_EQ(utimensat(AT_FDCWD, "Murvik.txt", times, 0), 0);
        ASSERT_EQ(stat("Murvik.txt", &edited), 0);
    } while (edited.st_ctim.tv_sec == loaded.st_ctim.tv_sec &&
             edited.st_ctim.tv_nsec == loaded.st_ctim.tv_nsec);
    ASSERT_EQ(edited.st_ino, loaded.st_ino);
    ASSERT_EQ(edited.st_size, loaded.st_size);
    ASSERT_EQ(edited.st_mtim.tv_nsec, loaded.st_mtim.tv_nsec);
    clickLine(1);
    press(form().get<Button8>());
    EXPECT_EQ(readBytes("Murvik.txt"), "a A\r\nC c\r\n");
    EXPECT_THAT(listLines(), ElementsAre("a A", "C c"));
    EXPECT_EQ(beeps(), 0);
}
