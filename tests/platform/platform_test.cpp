// Error texts and the file locks, the same on every side: another program
// is a second open of the file with the program's own locks.
#include "platform/files/file_access.h"
#include "platform/system/io_error.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <string>

using namespace limvar;

// Codes 2 to 5 have their own text. Any other code, such as 32 or 112, falls back to "I/O error"
// followed by the number.
TEST(IoErrorText, NamedCodesAndTheRest) {
    EXPECT_EQ(ioErrorText(2), "File not found");
    EXPECT_EQ(ioErrorText(3), "Invalid filename");
    EXPECT_EQ(ioErrorText(4), "Too many open files");
    EXPECT_EQ(ioErrorText(5), "File access denied");
    EXPECT_EQ(ioErrorText(32), "I/O error 32");
    EXPECT_EQ(ioErrorText(112), "I/O error 112");
}

// A second SharedReadFile on the same file does not block readWholeFile; shared readers do not
// exclude one another, unlike the ExclusiveFile in the next test.
TEST(SharedReadFile, ReadsWhileAnotherReaderHoldsTheFile) {
    TempDir dir;
    writeBytes("f", "content");
    SharedReadFile other("f");
    EXPECT_EQ(readWholeFile("f"), "content");
}

// A held ExclusiveFile makes readWholeFile throw kSharingViolation, and its message is the generic
// text for code 32.
TEST(SharedReadFile, AWriterLockOfAnotherProgramIsError32) {
    TempDir dir;
    writeBytes("f", "content");
    ExclusiveFile writer("f", ExclusiveFile::IfMissing::Fail);
    try {
        readWholeFile("f");
        ADD_FAILURE() << "read through a writer's lock";
    } catch (const IoError& e) {
        EXPECT_EQ(e.code(), kSharingViolation);
        EXPECT_STREQ(e.what(), "I/O error 32");
    }
}

// After "01" is read, skip(5) passes over "23456", so a read of up to 16 bytes gets only "789".
// Skipping past the end throws nothing, and the next read returns 0.
TEST(SharedReadFile, SkipsBytesWithoutReadingThem) {
    TempDir dir;
    writeBytes("f", "0123456789");
    SharedReadFile file("f");
    char buffer[16] = {};
    ASSERT_EQ(file.read(buffer, 2), 2u);
    file.skip(5);
    ASSERT_EQ(file.read(buffer, sizeof buffer), 3u);
    EXPECT_EQ(std::string(buffer, 3), "789");
    file.skip(100);
    EXPECT_EQ(file.read(buffer, sizeof buffer), 0u);
}

// A missing file throws IoError with kFileNotFound instead of giving an empty result.
TEST(SharedReadFile, AMissingFileIsFileNotFound) {
    TempDir dir;
    try {
        readWholeFile("missing");
        ADD_FAILURE();
    } catch (const IoError& e) {
        EXPECT_EQ(e.code(), kFileNotFound);
    }
}
