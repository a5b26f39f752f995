// What only POSIX has: errno codes, a folder and a file whose names differ
// only in case, open files in /proc, and permission bits.
#include "platform/files/file_access.h"
#include "platform/system/io_error.h"
#include "tests/support/file_permissions.h"
#include "tests/support/temp_dir.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace limvar;

TEST(IoErrorCode, ErrnoMapsOntoTheCodesTheTextsUse) {
    struct {
        int err;
        int code;
    } cases[] = {{ENOENT, 2},
                 {ENOTDIR, 3},
                 {ENAMETOOLONG, 3},
                 {EMFILE, 4},
                 {ENFILE, 4},
                 {EACCES, 5},
                 {EPERM, 5},
                 {EROFS, 5},
                 {EWOULDBLOCK, 32},
                 {ENOSPC, 112},
                 {EDQUOT, 112},
                 // the numbers Windows gives the same faults
                 {EEXIST, 80},
                 {EINVAL, 87},
                 {EIO, 1117},
                 {ENOMEM, 8},
                 {EBUSY, 170},
                 {EFBIG, 112},
                 {ELOOP, 3},
                 {EISDIR, 5},
                 {ETXTBSY, 5}};
    for (auto c : cases)
        EXPECT_EQ(ioCodeFromErrno(c.err), c.code) << c.err;
}

TEST(ResolveName, ExactNameFirstThenAnyCaseAndFilesBeforeFolders) {
    TempDir dir;
    EXPECT_EQ(resolveName("Murvik.txt"), "Murvik.txt"); // nothing there
    std::filesystem::create_directory("MURVIK.txt");
    writeBytes("murvik.TXT", "");
    EXPECT_EQ(resolveName("Murvik.txt"), "murvik.TXT");
    writeBytes("Murvik.txt", "");
    EXPECT_EQ(resolveName("Murvik.txt"), "Murvik.txt");
}

// How many of this process's open files are the file at name.
int openCount(const std::string& name) {
    int n = 0;
    for (auto& e : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        auto target = std::filesystem::read_symlink(e.path(), ec);
        if (!ec && target.filename() == name)
            ++n;
    }
    return n;
}

// Another copy of the program renamed a new list over the file while this
// one waited for its lock: the new file is what it reads, not the old one
// that no name holds any longer.
TEST(SharedReadFile, AReaderThatWaitedReadsTheFileThatStandsThereNow) {
    TempDir dir;
    writeBytes("f", "old\r\n");
    int writer = open("f", O_RDWR);
    ASSERT_EQ(flock(writer, LOCK_EX), 0);
    std::string read;
    std::thread reader([&] { read = readWholeFile("f"); });
    for (int i = 0; i < 1000 && openCount("f") < 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(openCount("f"), 2) << "the reader waits on the old file";
    replaceFileAtomically("f", "new\r\n");
    close(writer);
    reader.join();
    EXPECT_EQ(read, "new\r\n");
}

TEST(SharedReadFile, AFileWithoutReadPermissionIsAccessDenied) {
    TempDir dir;
    ObeyFilePermissions asAUser;
    writeBytes("locked", "x");
    chmod("locked", 0);
    try {
        readWholeFile("locked");
        ADD_FAILURE();
    } catch (const IoError& e) {
        EXPECT_EQ(e.code(), kAccessDenied);
    }
}
