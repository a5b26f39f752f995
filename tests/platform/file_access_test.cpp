// What the list file's access does the same on every side: the name rule,
// a rewrite while the program holds the file, copies, and what cannot be
// created.
#include "links/list_file_write.h"
#include "platform/files/file_access.h"
#include "platform/system/io_error.h"
#include "tests/support/case_name.h"
#include "tests/support/temp_dir.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace limvar;
using ::testing::ElementsAre;

namespace {

struct NameCase {
    const char* name;
    const char* onDisk; // nullptr: nothing there
    // The name passed to resolveName.
    const char* asked;
    // The name resolveName must return.
    const char* resolved;
};

void PrintTo(const NameCase& c, std::ostream* os) {
    *os << c.name;
}

class ResolveNameOnEverySide : public ::testing::TestWithParam<NameCase> {
protected:
    TempDir dir;
};

// One file per case: a Windows folder cannot hold two names that differ only
// in letter case.
TEST_P(ResolveNameOnEverySide, GivesTheNameOnDisk) {
    const NameCase& c = GetParam();
    if (c.onDisk)
        writeBytes(c.onDisk, "x");
    // A file on disk that matches in all but letter case is returned under its own spelling; with
    // no match, the asked name comes back.
    EXPECT_EQ(resolveName(c.asked), c.resolved);
}

// Case differences on either side still match, Cyrillic letters included. A different name, or no
// file, returns the asked name.
INSTANTIATE_TEST_SUITE_P(
    Names, ResolveNameOnEverySide,
    ::testing::Values(NameCase{"NothingThere", nullptr, "Murvik.txt", "Murvik.txt"},
                      NameCase{"SameName", "Murvik.txt", "Murvik.txt", "Murvik.txt"},
                      NameCase{"UpperCaseOnDisk", "MURVIK.TXT", "Murvik.txt", "MURVIK.TXT"},
                      NameCase{"MixedCaseOnDisk", "mURVIK.txt", "murvik.TXT", "mURVIK.txt"},
                      NameCase{"CyrillicBackup", "МУРВИК.BAK", "МУРВИК.bak", "МУРВИК.BAK"},
                      NameCase{"OtherNameIsNoMatch", "Murvik.bak", "Murvik.txt", "Murvik.txt"}),
    CaseByName{});

TEST(RewriteWhileHeld, TheDeletedLineIsGoneAndNoTemporaryFileStays) {
    TempDir dir;
    writeBytes("Murvik.txt", crlfLines({"a", "b", "c"}));
    EXPECT_TRUE(removeListLine(1, "b"));
    EXPECT_EQ(readBytes("Murvik.txt"), crlfLines({"a", "c"}));
    // No temporary file is left beside the list.
    EXPECT_THAT(folderEntries(), ElementsAre("Murvik.txt"));
}

TEST(RewriteWhileHeld, AReplaceOverTheFileTheProgramHoldsTakesPlace) {
    TempDir dir;
    writeBytes("Murvik.txt", "old\r\n");
    {
        // The file stays held exclusively while it is replaced, and the replace must still
        // succeed.
        ExclusiveFile held("Murvik.txt", ExclusiveFile::IfMissing::Fail);
        replaceFileAtomically("Murvik.txt", "new\r\n");
    }
    EXPECT_EQ(readBytes("Murvik.txt"), "new\r\n");
    EXPECT_THAT(folderEntries(), ElementsAre("Murvik.txt"));
}

TEST(CopyFile, TheCopyHoldsTheSourceAndTheSourceStays) {
    TempDir dir;
    writeBytes("Murvik.txt", "a\r\nb\r\n");
    writeBytes("Murvik.bak", "older\r\n");
    // An existing target is overwritten.
    copyFileAtomically("Murvik.txt", "Murvik.bak");
    EXPECT_EQ(readBytes("Murvik.bak"), "a\r\nb\r\n");
    EXPECT_EQ(readBytes("Murvik.txt"), "a\r\nb\r\n");
    // Only the two files are left: no temporary.
    EXPECT_THAT(folderEntries(), ElementsAre("Murvik.bak", "Murvik.txt"));
}

TEST(CopyFile, AMissingSourceIsFileNotFoundAndLeavesNothing) {
    TempDir dir;
    try {
        copyFileAtomically("Murvik.txt", "Murvik.bak");
        ADD_FAILURE() << "copied a missing file";
    } catch (const IoError& e) {
        // A missing source throws an IoError with kFileNotFound.
        EXPECT_EQ(e.code(), kFileNotFound);
    }
    // No partial target is left behind.
    EXPECT_TRUE(folderEntries().empty());
}

TEST(AFolderAtTheName, IsAccessDeniedForEveryWrite) {
    TempDir dir;
    std::filesystem::create_directory("Murvik.txt");
    writeBytes("source", "x");
    // Runs one write and requires an IoError with kAccessDenied and its message; a write that
    // succeeds is a failure.
    auto expectDenied = [](auto write, const char* what) {
        try {
            write();
            ADD_FAILURE() << what << " wrote over a folder";
        } catch (const IoError& e) {
            EXPECT_EQ(e.code(), kAccessDenied) << what;
            EXPECT_STREQ(e.what(), "File access denied") << what;
        }
    };
    expectDenied([] { createEmptyFile("Murvik.txt"); }, "create");
    expectDenied([] { replaceFileAtomically("Murvik.txt", "x"); }, "replace");
    expectDenied([] { copyFileAtomically("source", "Murvik.txt"); }, "copy");
    // The folder is still there after all three writes.
    EXPECT_TRUE(std::filesystem::is_directory("Murvik.txt"));
    EXPECT_THAT(folderEntries(), ElementsAre("Murvik.txt", "source"));
}

} // namespace
