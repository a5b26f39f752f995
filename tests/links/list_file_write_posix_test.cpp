// Writing the list file and its copies where only POSIX can show it:
// permission bits, owners, links, file size limits, a full tmpfs, killed
// and unlocked writers in processes of their own, and waiting on flock().
#include "links/list_copies.h"
#include "links/list_file.h"
#include "links/list_file_write.h"
#include "platform/files/file_access.h"
#include "platform/system/io_error.h"
#include "tests/links/list_test_data.h"
#include "tests/support/case_name.h"
#include "tests/support/file_permissions.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/list_lines.h"
#include "tests/support/temp_dir.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <poll.h>
#include <random>
#include <sched.h>
#include <set>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <tuple>
#include <unistd.h>

using namespace limvar;
using namespace std::string_literals;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

TEST(Rewrite, KeepsThePermissionsOfTheFile) {
    TempDir dir;
    writeBytes("Murvik.txt", "a\r\nb\r\n");
    chmod("Murvik.txt", 0640);
    ASSERT_TRUE(removeListLine(0, "a"));
    struct stat st {};
    stat("Murvik.txt", &st);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST(Rewrite, ASymbolicLinkStaysALinkAndItsTargetChanges) {
    TempDir dir;
    std::filesystem::create_directory("store");
    writeBytes("store/links.txt", "a\r\nb\r\n" + kFar);
    std::filesystem::create_symlink("store/links.txt", "Murvik.txt");
    ASSERT_TRUE(removeListLine(0, "a"));
    EXPECT_TRUE(std::filesystem::is_symlink("Murvik.txt"));
    EXPECT_EQ(readBytes("store/links.txt"), "b\r\n" + kFar);
    EXPECT_EQ(appendListLine("c"), 1); // a rewrite too: the Ctrl-Z is far from the end
    EXPECT_TRUE(std::filesystem::is_symlink("Murvik.txt"));
    EXPECT_EQ(readBytes("store/links.txt"), "b\r\nc\r\n" + kFar);
    EXPECT_THAT(folderEntries(), UnorderedElementsAre("Murvik.txt", "store"));
}

// A rewrite that cannot be made, and the plain append that needs no new
// file, in a folder where no file may be created.
TEST(Rewrite, AReadOnlyFolderRefusesRewritesAndLosesNothing) {
    TempDir dir;
    const std::string before = "a\r\nb\r\n" + kFar;
    writeBytes("Murvik.txt", before);
    ObeyFilePermissions asAUser;
    chmod(".", 0555);
    EXPECT_EQ(ioCodeOf([] { removeListLine(0, "a"); }), kAccessDenied);
    EXPECT_EQ(ioCodeOf([] { appendListLine("c"); }), kAccessDenied);
    EXPECT_EQ(ioCodeOf([] { copyListFile(kBackupFileName); }), kAccessDenied);
    EXPECT_EQ(readBytes("Murvik.txt"), before);
    EXPECT_THAT(folderEntries(), ElementsAre("Murvik.txt"));
    chmod(".", 0755);
}

TEST(Rewrite, AReadOnlyListFileIsNotReplaced) {
    TempDir dir;
    writeBytes("Murvik.txt", "a\r\n");
    ObeyFilePermissions asAUser;
    chmod("Murvik.txt", 0444);
    EXPECT_EQ(ioCodeOf([] { removeListLine(0, "a"); }), kAccessDenied);
    EXPECT_EQ(ioCodeOf([] { appendListLine("b"); }), kAccessDenied);
    EXPECT_EQ(readBytes("Murvik.txt"), "a\r\n");
}

// A rewrite done as root (an administrator's editor session, a script run
// with sudo) leaves the list, and an old copy it replaces, with the owner,
// group and mode they had, so that their user goes on adding and deleting.
TEST(Rewrite, AsRootKeepsTheOwnerGroupAndModeOfTheList) {
    if (geteuid() != 0)
        GTEST_SKIP() << "only root may give a file to another user";
    TempDir dir;
    writeBytes("Murvik.txt", "a\r\nb\r\n" + kFar);
    ASSERT_EQ(chown("Murvik.txt", 4321, 8765), 0);
    chmod("Murvik.txt", 0640);
    writeBytes("Murvik.bak", "old\r\n");
    ASSERT_EQ(chown("Murvik.bak", 4322, 8766), 0);
    chmod("Murvik.bak", 0604);
    auto ownerOf = [](const char* name) {
        struct stat st {};
        stat(name, &st);
        return std::tuple(st.st_uid, st.st_gid, st.st_mode & 07777);
    };

    ASSERT_TRUE(removeListLine(0, "a"));
    EXPECT_EQ(ownerOf("Murvik.txt"), std::tuple(4321u, 8765u, 0640u));
    EXPECT_EQ(appendListLine("c"), 1); // a rewrite: the Ctrl-Z is far from the end
    EXPECT_EQ(readBytes("Murvik.txt"), "b\r\nc\r\n" + kFar);
    EXPECT_EQ(ownerOf("Murvik.txt"), std::tuple(4321u, 8765u, 0640u));
    copyListFile(kBackupFileName);
    EXPECT_EQ(readBytes("Murvik.bak"), "b\r\nc\r\n" + kFar);
    EXPECT_EQ(ownerOf("Murvik.bak"), std::tuple(4322u, 8766u, 0604u));
    // A new copy belongs to whoever makes it.
    copyListFile("1000.txt");
    EXPECT_EQ(ownerOf("1000.txt"), std::tuple(0u, 0u, 0640u));
}

// A writer stopped while it writes its temporary file (here by the file
// size limit, whose signal ends it on the spot, as a kill or a power cut
// would) leaves that file as it was at that moment: readable by its owner
// only, also when the list is readable by all. The list's mode comes only
// with the whole content, just before the rename.
class StoppedWriter : public ::testing::TestWithParam<const char*> {
protected:
    TempDir dir;
};

TEST_P(StoppedWriter, LeavesATemporaryFileOnlyItsOwnerCanRead) {
    const bool copy = std::string(GetParam()) == "Copy";
    std::string list;
    for (int i = 0; list.size() < 65536; ++i)
        list += "http://example.org/" + std::to_string(i) + " page\r\n";
    writeBytes("Murvik.txt", list);
    chmod("Murvik.txt", 0644);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit noCore{0, 0}, small{16384, 16384};
        setrlimit(RLIMIT_CORE, &noCore);
        std::signal(SIGXFSZ, SIG_DFL);
        setrlimit(RLIMIT_FSIZE, &small);
        if (copy)
            copyListFile(kBackupFileName);
        else
            removeListLine(0, "http://example.org/0 page");
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "stopped midway";
    const std::string stem = copy ? ".Murvik.bak." : ".Murvik.txt.";
    std::vector<std::string> left;
    for (const std::string& name : folderEntries())
        if (name.rfind(stem, 0) == 0)
            left.push_back(name);
    ASSERT_EQ(left.size(), 1u);
    struct stat st {};
    ASSERT_EQ(stat(left[0].c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(st.st_size, 16384);
    EXPECT_EQ(readBytes("Murvik.txt"), list);
    EXPECT_THAT(folderEntries(), UnorderedElementsAre("Murvik.txt", left[0]));
}

INSTANTIATE_TEST_SUITE_P(Writes, StoppedWriter, ::testing::Values("Rewrite", "Copy"),
                         [](const auto& info) { return std::string(info.param); });

struct NoRoomCase {
    const char* name;
    std::string before;
    long long room; // bytes the file may still grow by (less than 0: it is too large already)
    void (*change)();
};
void PrintTo(const NoRoomCase& c, std::ostream* os) {
    *os << c.name;
}

class NoRoom : public ::testing::TestWithParam<NoRoomCase> {
protected:
    TempDir dir;
};

// Part of the change fits, the rest does not.
TEST_P(NoRoom, AFailedWriteLeavesTheFileAsItWas) {
    const NoRoomCase& c = GetParam();
    writeBytes("Murvik.txt", c.before);
    {
        FileSizeLimit limit(static_cast<rlim_t>(static_cast<long long>(c.before.size()) + c.room));
        ASSERT_TRUE(limit.active());
        EXPECT_EQ(ioCodeOf(c.change), kDiskFull);
    }
    EXPECT_EQ(readBytes("Murvik.txt"), c.before);
    EXPECT_THAT(folderEntries(), ElementsAre("Murvik.txt"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NoRoom,
    ::testing::Values(
        NoRoomCase{"Append", "a\r\n" + bytesOf('x', 5000) + "\r\n", 100,
                   [] { appendListLine("http://new " + bytesOf('y', 9000)); }},
        NoRoomCase{"AppendNoByteFits", "a\r\n", 0, [] { appendListLine("b"); }},
        NoRoomCase{"AppendAfterAnUnendedLine", "a\r\nb", 2, [] { appendListLine("c"); }},
        NoRoomCase{"AppendBeforeAFarCtrlZ", "a\r\n" + kFar, 2, [] { appendListLine("c"); }},
        NoRoomCase{"AppendAfterCuttingANearCtrlZ", "a\r\n\x1A", 5,
                   [] { appendListLine("longer than the Ctrl-Z"); }},
        NoRoomCase{"RemoveWritesANewFile", "a\r\n" + bytesOf('x', 5000) + "\r\n", -4000,
                   [] { removeListLine(0, "a"); }}),
    CaseByName{});

TEST(NoRoomForCopies, ACopyThatCannotBeWrittenLeavesTheOldCopy) {
    TempDir dir;
    writeBytes("Murvik.txt", "a\r\nb\r\nc\r\n");
    writeBytes("Murvik.bak", "old");
    {
        FileSizeLimit limit(5);
        ASSERT_TRUE(limit.active());
        EXPECT_EQ(ioCodeOf([] { copyListFile(kBackupFileName); }), kDiskFull);
    }
    EXPECT_EQ(readBytes("Murvik.bak"), "old");
    EXPECT_THAT(folderEntries(), UnorderedElementsAre("Murvik.txt", "Murvik.bak"));
}

// A file system that is really full: a small tmpfs in a mount namespace of
// a child process. Skipped where this machine does not let us mount one.
TEST(NoRoomOnDisk, AFullFileSystemLosesNothing) {
    TempDir dir;
    std::filesystem::create_directory("small");
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr))
            _exit(77);
        if (mount("tmpfs", "small", "tmpfs", 0, "size=64k") != 0)
            _exit(77);
        if (chdir("small") != 0)
            _exit(2);
        // 512 lines of 16 bytes fill two pages exactly, so any growth needs
        // a page the full file system does not have.
        std::string list;
        for (int i = 0; i < 512; ++i) {
            char line[16];
            snprintf(line, sizeof line, "site%010d", i);
            list += std::string(line, 14) + "\r\n";
        }
        writeBytes("Murvik.txt", list);
        int filler = open("filler", O_WRONLY | O_CREAT, 0644);
        std::string block(4096, 'f');
        while (write(filler, block.data(), block.size()) > 0) {
        }
        close(filler);
        if (ioCodeOf([] { appendListLine("one more"); }) != kDiskFull)
            _exit(3);
        if (ioCodeOf([] { copyListFile(kBackupFileName); }) != kDiskFull)
            _exit(4);
        if (readBytes("Murvik.txt") != list)
            _exit(5);
        if (std::filesystem::exists("Murvik.bak"))
            _exit(6);
        // Removing a line needs a whole new file while the old one stands.
        if (ioCodeOf([] { removeListLine(0, "site0000000000"); }) != kDiskFull)
            _exit(7);
        if (readBytes("Murvik.txt") != list)
            _exit(8);
        if (folderEntries() != std::set<std::string>{"Murvik.txt", "filler"})
            _exit(9); // a temporary file was left
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "no tmpfs can be mounted here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the step that failed, see the child's exit codes";
}

TEST(Copies, AnExistingCopyKeepsItsPermissions) {
    TempDir dir;
    writeBytes("murvik.TXT", "new\r\n");
    writeBytes("MURVIK.BAK", "old\r\n");
    chmod("MURVIK.BAK", 0604);
    copyListFile(kBackupFileName);
    struct stat st {};
    stat("MURVIK.BAK", &st);
    EXPECT_EQ(st.st_mode & 07777, 0604u);
}

TEST(Copies, ACopyIsByteForByteAndTakesTheListFilesPermissions) {
    TempDir dir;
    const std::string data = "a\r\n\x1A\0tail"s;
    writeBytes("Murvik.txt", data);
    chmod("Murvik.txt", 0600);
    copyListFile("31459.txt");
    EXPECT_EQ(readBytes("31459.txt"), data);
    struct stat st {};
    stat("31459.txt", &st);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

// A FIFO, a socket or (as root) a device node of its own here for the
// device of /dev/full where a copy or a backup goes: it is not replaced,
// the copy fails as access denied, and nothing is left beside it.
class CopyOntoNoFile : public ::testing::TestWithParam<std::string> {};

TEST_P(CopyOntoNoFile, LeavesItAsItIsAndFails) {
    TempDir dir;
    writeBytes("Murvik.txt", "a\r\n");
    const std::string kind = GetParam();
    if (kind == "fifo") {
        ASSERT_EQ(mkfifo("Murvik.bak", 0600), 0);
    } else if (kind == "socket") {
        const int s = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, "Murvik.bak");
        ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        close(s);
    } else {
        if (geteuid() != 0)
            GTEST_SKIP() << "only root makes device nodes";
        struct stat full {};
        ASSERT_EQ(stat("/dev/full", &full), 0);
        ASSERT_EQ(mknod("Murvik.bak", S_IFCHR | 0600, full.st_rdev), 0);
    }
    struct stat before {};
    ASSERT_EQ(lstat("Murvik.bak", &before), 0);
    // As "Сделать BAK" copies, and as a delete makes its backup.
    EXPECT_EQ(ioCodeOf([] { copyListFile(kBackupFileName); }), kAccessDenied);
    EXPECT_EQ(ioCodeOf([] {
                  ExclusiveFile list(listFilePath(), ExclusiveFile::IfMissing::Fail);
                  writeListBackup(kBackupFileName, list);
              }),
              kAccessDenied);
    struct stat after {};
    ASSERT_EQ(lstat("Murvik.bak", &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
    EXPECT_THAT(folderEntries(), UnorderedElementsAre("Murvik.txt", "Murvik.bak"));
}

INSTANTIATE_TEST_SUITE_P(Kinds, CopyOntoNoFile, ::testing::Values("fifo", "socket", "device"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return info.param;
                         });

TEST(Locking, AWriterThatWaitedWritesToTheFileThatStandsThereNow) {
    TempDir dir;
    writeBytes("Murvik.txt", "old\r\n");
    int other = open("Murvik.txt", O_RDWR);
    ASSERT_EQ(flock(other, LOCK_EX), 0);
    std::thread adder([] { appendListLine("added"); });
    // Wait until the adder holds the old file open, waiting for its lock.
    auto openCount = [] {
        int n = 0;
        for (auto& e : std::filesystem::directory_iterator("/proc/self/fd")) {
            std::error_code ec;
            auto target = std::filesystem::read_symlink(e.path(), ec);
            if (!ec && target.filename() == "Murvik.txt")
                ++n;
        }
        return n;
    };
    for (int i = 0; i < 1000 && openCount() < 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(openCount(), 2);
    replaceFileAtomically("Murvik.txt", "replaced\r\n");
    close(other);
    adder.join();
    EXPECT_EQ(readBytes("Murvik.txt"), "replaced\r\nadded\r\n");
}

// A writer killed before it renamed its temporary file into place leaves it
// behind. The next rewrite of that file removes it, and the next copy beside
// the list removes those of the list, its backup and the dated copies, as
// soon as nobody holds them (however new they are); everything else stays.
TEST(LeftTemporaryFiles, GoAtTheNextWriteThereOnceNobodyHoldsThem) {
    TempDir dir;
    writeBytes("Murvik.txt", "a\r\nb\r\n");
    const std::set<std::string> gone = {
        ".Murvik.txt.99999-1", ".murvik.TXT.99998-2",  ".Murvik.bak.99996-1",
        ".31459.txt.99993-1",  ".31459-2.txt.99992-7",
    };
    const std::set<std::string> stay = {
        ".Murvik.txt.notes", ".Murvik.txt.1-2x",     ".Murvik.txt.-1",     ".notes.txt.99991-1",
        ".31x.txt.99990-1",  ".export.html.99989-1", "Murvik.txt.99988-1", "elsewhere",
    };
    for (const std::string& name : gone)
        writeBytes(name, "half of a list");
    for (const std::string& name : stay)
        writeBytes(name, "not ours");
    // A live writer holds its own.
    writeBytes(".Murvik.txt.99997-3", "being written");
    writeBytes(".31459.txt.99997-4", "being written");
    const FileHandle writer(open(".Murvik.txt.99997-3", O_RDONLY));
    const FileHandle copier(open(".31459.txt.99997-4", O_RDONLY));
    ASSERT_EQ(flock(writer.get(), LOCK_EX), 0);
    ASSERT_EQ(flock(copier.get(), LOCK_EX), 0);
    // Named as ours, but no file: never followed, never removed.
    std::filesystem::create_directory(".Murvik.txt.99995-1");
    std::filesystem::create_symlink("elsewhere", ".Murvik.txt.99994-1");
    ASSERT_EQ(mkfifo(".Murvik.bak.99994-2", 0600), 0);

    // A rewrite of the list clears its own.
    ASSERT_TRUE(removeListLine(0, "a"));
    EXPECT_EQ(readBytes("Murvik.txt"), "b\r\n");
    std::set<std::string> left = folderEntries();
    EXPECT_EQ(left.count(".Murvik.txt.99999-1"), 0u);
    EXPECT_EQ(left.count(".murvik.TXT.99998-2"), 1u) << "another target's";
    EXPECT_EQ(left.count(".31459.txt.99993-1"), 1u) << "another target's";

    // A copy clears those of every file the program writes beside the list.
    LocalTime t;
    t.day = 3, t.hour = 14, t.minute = 5, t.second = 9;
    EXPECT_EQ(copyListFileToNewDatedName(t), "31459.txt");
    std::set<std::string> expected = stay;
    for (const char* name : {"Murvik.txt", "31459.txt", ".Murvik.txt.99997-3", ".31459.txt.99997-4",
                             ".Murvik.txt.99995-1", ".Murvik.txt.99994-1", ".Murvik.bak.99994-2"})
        expected.insert(name);
    EXPECT_EQ(folderEntries(), expected);
    for (const std::string& name : stay)
        EXPECT_EQ(readBytes(name), "not ours") << name;
    EXPECT_EQ(readBytes(".Murvik.txt.99997-3"), "being written");
    EXPECT_EQ(readBytes("31459.txt"), "b\r\n");
}

namespace {

// A copy of the list to the name of t, in a process of its own, that gets
// sig the moment its temporary file holds a first byte (seen through
// inotify, so that the copy is under way whatever the machine's speed; by
// then the writer holds the file's lock, which it takes just after making
// it, so a signal cannot land between the two). The process and the
// temporary file's name; nothing when the copy ended before the signal came,
// as it does where the list is short beside the time the signal takes: the
// caller tries a longer one.
struct CaughtCopy {
    pid_t pid;
    std::string temp;
};
std::optional<CaughtCopy> copyCaughtMidway(const LocalTime& t, int sig) {
    const FileHandle watch(inotify_init1(IN_CLOEXEC));
    if (!watch.isOpen() || inotify_add_watch(watch.get(), ".", IN_CREATE | IN_MODIFY) < 0)
        ADD_FAILURE() << "no inotify";
    const pid_t child = fork();
    if (child == 0)
        _exit(copyListFileToNewDatedName(t).empty() ? 1 : 0);
    const FileHandle ended(static_cast<int>(syscall(SYS_pidfd_open, child, 0)));
    const std::string prefix = "." + datedCopyName(t) + "." + std::to_string(child) + "-";
    std::string temp;
    bool written = false; // a byte of the copy is in temp
    alignas(inotify_event) char buffer[4096];
    while (!written) {
        pollfd p[2] = {{watch.get(), POLLIN, 0}, {ended.get(), POLLIN, 0}};
        if (poll(p, 2, -1) <= 0 || (p[1].revents & POLLIN))
            break; // the copy ended first
        const ssize_t got = read(watch.get(), buffer, sizeof buffer);
        for (char* e = buffer; e < buffer + got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(e);
            e += sizeof(inotify_event) + event->len;
            if (!event->len || !std::string_view(event->name).starts_with(prefix))
                continue;
            if (event->mask & IN_CREATE)
                temp = event->name;
            else if (temp == event->name)
                written = true;
        }
    }
    if (written)
        kill(child, sig);
    else
        temp.clear();
    int status = 0;
    if (sig == SIGSTOP)
        waitpid(child, &status, WUNTRACED);
    else
        waitpid(child, &status, 0);
    if (!temp.empty() && std::filesystem::exists(temp))
        return CaughtCopy{child, temp};
    if (sig == SIGSTOP && WIFSTOPPED(status)) {
        kill(child, SIGCONT);
        waitpid(child, &status, 0);
    }
    return std::nullopt;
}

// The list, longer each time the copy was done before the signal came.
std::optional<CaughtCopy> copyCaughtMidwayOfAListLongEnough(const LocalTime& t, int sig,
                                                            std::string& list) {
    for (std::size_t lines = 1 << 16; lines <= (std::size_t{1} << 22); lines *= 2) {
        list.clear();
        for (std::size_t i = 0; i < lines; ++i)
            list += "http://example.org/" + std::to_string(i) + " page\r\n";
        writeBytes("Murvik.txt", list);
        if (std::optional<CaughtCopy> caught = copyCaughtMidway(t, sig))
            return caught;
        for (const std::string& name : folderEntries())
            if (name != "Murvik.txt")
                std::filesystem::remove(name);
    }
    return std::nullopt;
}

} // namespace

// A copy before a change killed while it writes leaves its temporary file;
// the next copy beside the list, a later one of another name, removes it.
TEST(KilledCopy, LeavesATemporaryFileThatTheNextCopyRemoves) {
    TempDir dir;
    LocalTime t;
    t.day = 3, t.hour = 14, t.minute = 5, t.second = 9;
    std::string list;
    const std::optional<CaughtCopy> killed = copyCaughtMidwayOfAListLongEnough(t, SIGKILL, list);
    ASSERT_TRUE(killed) << "every copy was done before the signal came";
    EXPECT_THAT(folderEntries(), UnorderedElementsAre("Murvik.txt", killed->temp));
    LocalTime later = t;
    later.second = 10;
    EXPECT_EQ(copyListFileToNewDatedName(later), "314510.txt");
    EXPECT_THAT(folderEntries(), UnorderedElementsAre("Murvik.txt", "314510.txt"));
    EXPECT_TRUE(readBytes("314510.txt") == list);
    EXPECT_TRUE(readBytes("Murvik.txt") == list);
}

// A copy still on its way (its writer stopped, alive) keeps its temporary
// file through another copy of the same second, which takes the name first;
// let go on, it takes the next free name, and nothing is replaced.
TEST(CopyOnItsWay, KeepsItsTemporaryFileAndTakesTheNextFreeName) {
    TempDir dir;
    LocalTime t;
    t.day = 3, t.hour = 14, t.minute = 5, t.second = 9;
    std::string list;
    const std::optional<CaughtCopy> stopped = copyCaughtMidwayOfAListLongEnough(t, SIGSTOP, list);
    ASSERT_TRUE(stopped) << "every copy was done before the signal came";
    writeBytes("Murvik.txt", list + "added meanwhile\r\n");
    EXPECT_EQ(copyListFileToNewDatedName(t), "31459.txt");
    EXPECT_EQ(folderEntries().count(stopped->temp), 1u);
    kill(stopped->pid, SIGCONT);
    int status = 0;
    waitpid(stopped->pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_THAT(folderEntries(), UnorderedElementsAre("Murvik.txt", "31459.txt", "31459-2.txt"));
    EXPECT_TRUE(readBytes("31459.txt") == list + "added meanwhile\r\n");
    EXPECT_TRUE(readBytes("31459-2.txt") == list);
}

// A process killed at any moment of a rewrite leaves the old file or the
// new one, whole.
TEST(Crash, AKilledRewriteLeavesAWholeFile) {
    TempDir dir;
    std::string data;
    for (int i = 0; i < 300000; ++i)
        data += "http://www.example.org/page" + std::to_string(i) + ".html \xCE\xEF\xE8\xF1\r\n";
    std::vector<std::size_t> lineStarts;
    forEachReferenceLine(data, [&](const ReferenceLine& l) {
        lineStarts.push_back(l.begin);
        return true;
    });
    // One rewrite of this file, timed: the kills come at parts of its time.
    writeBytes("Murvik.txt", data);
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(removeListLine(0, std::string_view(data).substr(0, lineStarts[1] - 2)));
    const auto rewriteTime = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - started);
    for (int quarters : {0, 1, 2, 3}) {
        const auto delay = rewriteTime * quarters / 4;
        writeBytes("Murvik.txt", data);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Keeps taking the first line out, rewriting the whole file each time.
            for (int i = 0;; ++i)
                removeListLine(0, std::string_view(data).substr(
                                      lineStarts[i], lineStarts[i + 1] - lineStarts[i] - 2));
        }
        // Kill it while a new file is being written beside the old one.
        bool seen = false;
        for (int i = 0; i < 20000 && !seen; ++i) {
            for (const std::string& name : folderEntries())
                seen = seen || name.rfind(".Murvik.txt.", 0) == 0;
            if (!seen)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        std::this_thread::sleep_for(delay);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(seen) << quarters;
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << quarters;
        const std::string after = readBytes("Murvik.txt");
        // The original without its first k lines, for some k.
        ASSERT_LE(after.size(), data.size());
        const std::size_t cut = data.size() - after.size();
        EXPECT_TRUE(std::binary_search(lineStarts.begin(), lineStarts.end(), cut))
            << "cut inside a line at " << cut << ", delay " << quarters;
        EXPECT_TRUE(after == std::string_view(data).substr(cut)) << "delay " << quarters;
        for (const std::string& name : folderEntries())
            if (name != "Murvik.txt")
                std::filesystem::remove(name); // the killed writer's temporary file
    }
}

// Another program appends to the list without taking any lock, as
// `echo ... >> Murvik.txt` does: a real process that writes one line the
// moment it sees a rewrite begin (its temporary file appear), once per
// rewrite. Every rewrite notices the change before its file takes the name
// and starts again from the file as it is then, so no line is lost that was
// written while the rewrite still wrote its file. A line written between
// that check and the rename can be lost (as the README says); so that the
// writer is not late on a busy machine, it stops the rewriting process
// while it writes, and it tells which of its lines came while the temporary
// file was still short of the list's size, so certainly before the check.
class UnlockedWriter {
public:
    // onceEach: one line per rewrite that takes the name; else one line
    // each time any rewrite begins, so that none ever gets through.
    explicit UnlockedWriter(bool onceEach = true) : onceEach_(onceEach) {
        if (pipe(report_) != 0)
            return;
        struct stat list {};
        stat("Murvik.txt", &list);
        shortOf_ = list.st_size / 2;
        rewriter_ = getpid();
        pid_ = fork();
        if (pid_ == 0) {
            close(report_[0]);
            run();
        }
        close(report_[1]);
        // The writer is ready once it watches the folder.
        char ready = 0;
        ready_ = read(report_[0], &ready, 1) == 1;
    }
    ~UnlockedWriter() { stop(); }
    UnlockedWriter(const UnlockedWriter&) = delete;
    UnlockedWriter& operator=(const UnlockedWriter&) = delete;

    bool ready() const { return ready_; }

    // Ends the writer; the number of lines it wrote.
    int stop() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
            char buffer[256];
            for (ssize_t got; (got = read(report_[0], buffer, sizeof buffer)) > 0;) {
                written_ += static_cast<int>(got);
                early_ += static_cast<int>(std::count(buffer, buffer + got, 'e'));
            }
            close(report_[0]);
        }
        return written_;
    }
    // Of the lines written, those written while the rewrite's temporary file
    // was still short of half the list (valid after stop()).
    int early() const { return early_; }

    static std::string line(int n) { return "echo-" + std::to_string(n); }

private:
    // System calls only: the child of a process that may have threads.
    [[noreturn]] void run() {
        const int watch = inotify_init();
        if (watch < 0 || inotify_add_watch(watch, ".", IN_CREATE | IN_MOVED_TO) < 0)
            _exit(1);
        if (write(report_[1], "r", 1) != 1)
            _exit(1);
        bool armed = true;
        int n = 0;
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t got = read(watch, buffer, sizeof buffer);
            if (got <= 0)
                _exit(1);
            for (char* p = buffer; p < buffer + got;) {
                const auto* e = reinterpret_cast<const inotify_event*>(p);
                p += sizeof(inotify_event) + e->len;
                const std::string_view name(e->len ? e->name : "");
                if ((e->mask & IN_MOVED_TO) && name == "Murvik.txt") {
                    armed = true;
                } else if ((e->mask & IN_CREATE) && armed && name.starts_with(".Murvik.txt.")) {
                    armed = !onceEach_;
                    kill(rewriter_, SIGSTOP);
                    char text[32] = "echo-";
                    std::size_t len = 5;
                    char digits[16];
                    std::size_t d = 0;
                    for (int v = ++n; v > 0; v /= 10)
                        digits[d++] = static_cast<char>('0' + v % 10);
                    while (d > 0)
                        text[len++] = digits[--d];
                    text[len++] = '\r';
                    text[len++] = '\n';
                    const int fd = open("Murvik.txt", O_WRONLY | O_APPEND);
                    const bool wrote = fd >= 0 && write(fd, text, len) == static_cast<ssize_t>(len);
                    if (fd >= 0)
                        close(fd);
                    struct stat temp;
                    const bool early =
                        wrote && stat(e->name, &temp) == 0 && temp.st_size < shortOf_;
                    kill(rewriter_, SIGCONT);
                    if (!wrote || write(report_[1], early ? "e" : "w", 1) != 1)
                        _exit(1);
                }
            }
        }
    }

    bool onceEach_;
    off_t shortOf_ = 0;
    pid_t rewriter_ = -1;
    int early_ = 0;
    int report_[2] = {-1, -1};
    pid_t pid_ = -1;
    bool ready_ = false;
    int written_ = 0;
};

struct UnlockedCase {
    const char* name;
    std::string tail; // after the list's lines
    // The rewrite number k, and the bytes it is expected to leave (without
    // the lines the other program wrote).
    void (*rewrite)(int k);
    std::string (*expected)(const std::vector<std::string>& lines, int rewrites,
                            const std::string& tail);
};
void PrintTo(const UnlockedCase& c, std::ostream* os) {
    *os << c.name;
}

class RewriteWithAnUnlockedWriter : public ::testing::TestWithParam<UnlockedCase> {
protected:
    TempDir dir;
};

constexpr int kUnlockedRewrites = 12;

std::vector<std::string> listOfLines(int n) {
    std::vector<std::string> lines;
    for (int i = 0; i < n; ++i)
        lines.push_back("http://www.example.org/page" + std::to_string(i) + ".html Page " +
                        std::to_string(i));
    return lines;
}

std::string longText(int k) {
    return "http://long.example/" + std::to_string(k) + " " + bytesOf('y', 5000);
}

TEST_P(RewriteWithAnUnlockedWriter, LosesNoneOfItsLines) {
    const UnlockedCase& c = GetParam();
    const std::vector<std::string> lines = listOfLines(40000);
    writeBytes("Murvik.txt", crlfLines(lines) + c.tail);
    UnlockedWriter writer;
    ASSERT_TRUE(writer.ready());
    for (int k = 0; k < kUnlockedRewrites; ++k)
        c.rewrite(k);
    const int written = writer.stop();
    EXPECT_GT(written, 0) << "the other program never wrote during a rewrite";

    // The other program's lines, each once and in order, and else exactly
    // what the rewrites made.
    std::string rest;
    int echoes = 0;
    int lastEcho = 0;
    const std::string now = readBytes("Murvik.txt");
    for (std::size_t at = 0; at < now.size();) {
        std::size_t end = now.find("\r\n", at);
        end = end == std::string::npos ? now.size() : end + 2;
        const std::string_view piece = std::string_view(now).substr(at, end - at);
        if (piece.starts_with("echo-")) {
            // Each once, whole and in order; a late one may be missing.
            const int n = std::atoi(std::string(piece.substr(5)).c_str());
            EXPECT_GT(n, lastEcho);
            EXPECT_EQ(piece, UnlockedWriter::line(n) + "\r\n");
            lastEcho = n;
            ++echoes;
        } else
            rest += piece;
        at = end;
    }
    EXPECT_GT(writer.early(), 0) << "the other program never wrote before a rewrite's check";
    EXPECT_GE(echoes, writer.early()) << "lines of the other program lost";
    EXPECT_LE(echoes, written);
    EXPECT_TRUE(rest == c.expected(lines, kUnlockedRewrites, c.tail));
}

INSTANTIATE_TEST_SUITE_P(
    Rewrites, RewriteWithAnUnlockedWriter,
    ::testing::Values(
        UnlockedCase{"Delete", "",
                     [](int k) {
                         ASSERT_TRUE(removeListLine(0, "http://www.example.org/page" +
                                                           std::to_string(k) + ".html Page " +
                                                           std::to_string(k)));
                     },
                     [](const std::vector<std::string>& lines, int rewrites, const std::string&) {
                         return crlfLines({lines.begin() + rewrites, lines.end()});
                     }},
        UnlockedCase{
            "AddBeforeAFarCtrlZ", "\x1A" + bytesOf('z', 300) + "\r\n",
            [](int k) { appendListLine("http://new.example/" + std::to_string(k)); },
            [](const std::vector<std::string>& lines, int rewrites, const std::string& tail) {
                std::vector<std::string> all = lines;
                for (int k = 0; k < rewrites; ++k)
                    all.push_back("http://new.example/" + std::to_string(k));
                return crlfLines(all) + tail;
            }},
        UnlockedCase{"AddLongerThanAPage", "", [](int k) { appendListLine(longText(k)); },
                     [](const std::vector<std::string>& lines, int rewrites, const std::string&) {
                         std::vector<std::string> all = lines;
                         for (int k = 0; k < rewrites; ++k)
                             all.push_back(longText(k));
                         return crlfLines(all);
                     }}),
    CaseByName{});

// A file written again during every try of a rewrite: after a few tries
// the delete gives up with error 32, as for a file another program holds,
// and the file keeps every line, the other program's too.
TEST(RewriteWithAnUnlockedWriter, ThatNeverStopsIsError32AndLosesNothing) {
    TempDir dir;
    const std::vector<std::string> lines = listOfLines(100000);
    writeBytes("Murvik.txt", crlfLines(lines));
    UnlockedWriter writer(false);
    ASSERT_TRUE(writer.ready());
    EXPECT_EQ(ioCodeOf([&] { removeListLine(0, lines[0]); }), kSharingViolation);
    const int written = writer.stop();
    std::vector<std::string> expected = lines;
    for (int n = 1; n <= written; ++n)
        expected.push_back(UnlockedWriter::line(n));
    EXPECT_EQ(written, kRewriteTries) << "one line during each try";
    EXPECT_TRUE(readBytes("Murvik.txt") == crlfLines(expected));
    EXPECT_THAT(folderEntries(), ElementsAre("Murvik.txt"));
}

// The backup of a delete: where it would come out as a copy would, it is the
// old list file itself, given the backup's name (no copy of the list); else
// it is a copy. Either way it holds the list as the delete found it, has the
// owner, group and mode a copy gets, and has no other name: a later change
// of the list leaves it as it is.
struct BackupCase {
    const char* name;
    void (*arrange)();
    bool oldFileItself;
    unsigned modeAfter;
};
void PrintTo(const BackupCase& c, std::ostream* os) {
    *os << c.name;
}

class DeleteBackup : public ::testing::TestWithParam<BackupCase> {
protected:
    TempDir dir;
};

TEST_P(DeleteBackup, HoldsTheListAsTheDeleteFoundIt) {
    const BackupCase& c = GetParam();
    const std::string before = "a A\r\nb B\r\nc C\r\n";
    writeBytes("Murvik.txt", before);
    chmod("Murvik.txt", 0644);
    c.arrange();
    struct stat old {};
    ASSERT_EQ(stat("Murvik.txt", &old), 0);

    ASSERT_EQ(backUpAndRemoveListLine(kBackupFileName, FileLine{1, "b B"}), DeleteResult::Removed);
    EXPECT_EQ(readBytes("Murvik.txt"), "a A\r\nc C\r\n");
    EXPECT_EQ(readBytes("Murvik.bak"), before);
    struct stat list {
    }, backup{};
    ASSERT_EQ(stat("Murvik.txt", &list), 0);
    ASSERT_EQ(lstat("Murvik.bak", &backup), 0);
    EXPECT_TRUE(S_ISREG(backup.st_mode));
    EXPECT_EQ(backup.st_ino == old.st_ino, c.oldFileItself);
    EXPECT_NE(backup.st_ino, list.st_ino);
    EXPECT_EQ(backup.st_nlink, 1u);
    EXPECT_EQ(backup.st_mode & 07777, c.modeAfter);
    EXPECT_EQ(list.st_mode & 07777, 0644u);
    // Nothing left beside them.
    std::set<std::string> names;
    std::unique_ptr<DIR, int (*)(DIR*)> d(opendir("."), closedir);
    while (dirent* e = readdir(d.get()))
        if (e->d_name[0] == '.' && std::string(e->d_name) != "." && std::string(e->d_name) != "..")
            names.insert(e->d_name);
    EXPECT_TRUE(names.empty()) << *names.begin();

    // The list goes on changing, in place too; the backup stays, and so does
    // a second name of the old list.
    EXPECT_EQ(appendListLine("d D"), 2);
    EXPECT_EQ(readBytes("Murvik.bak"), before);
    if (std::filesystem::exists("second name.txt")) {
        EXPECT_EQ(readBytes("second name.txt"), before);
    }
    EXPECT_FALSE(std::filesystem::exists("elsewhere.txt"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DeleteBackup,
    ::testing::Values(BackupCase{"NoBackupYet", [] {}, true, 0644},
                      BackupCase{"ABackupLikeTheList",
                                 [] {
                                     writeBytes("Murvik.bak", "old\r\n");
                                     chmod("Murvik.bak", 0644);
                                 },
                                 true, 0644},
                      BackupCase{"ABackupOfAnotherMode",
                                 [] {
                                     writeBytes("Murvik.bak", "old\r\n");
                                     chmod("Murvik.bak", 0600);
                                 },
                                 false, 0600},
                      BackupCase{"AListWithASecondName",
                                 [] { link("Murvik.txt", "second name.txt"); }, false, 0644},
                      BackupCase{"ALinkAtTheBackupsName",
                                 [] { symlink("elsewhere.txt", "Murvik.bak"); }, true, 0644}),
    CaseByName{});

// A program that opened the list before a delete can still write to that
// file afterwards: the backup is then a copy, so that what it writes lands
// in neither the list nor its backup.
TEST(DeleteBackup, IsACopyWhileAnotherProgramHoldsTheListOpen) {
    TempDir dir;
    const std::string before = "a A\r\nb B\r\nc C\r\n";
    writeBytes("Murvik.txt", before);
    chmod("Murvik.txt", 0644);
    struct stat old {};
    ASSERT_EQ(stat("Murvik.txt", &old), 0);
    int opened[2], go[2];
    ASSERT_EQ(pipe(opened), 0);
    ASSERT_EQ(pipe(go), 0);
    const pid_t other = fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        const int fd = open("Murvik.txt", O_WRONLY | O_APPEND);
        char c = 'o';
        if (fd < 0 || write(opened[1], &c, 1) != 1 || read(go[0], &c, 1) != 1)
            _exit(1);
        _exit(write(fd, "LATE\r\n", 6) == 6 ? 0 : 1);
    }
    char c = 0;
    ASSERT_EQ(read(opened[0], &c, 1), 1);
    EXPECT_EQ(backUpAndRemoveListLine(kBackupFileName, FileLine{1, "b B"}), DeleteResult::Removed);
    ASSERT_EQ(write(go[1], &c, 1), 1);
    int status = 0;
    ASSERT_EQ(waitpid(other, &status, 0), other);
    EXPECT_EQ(status, 0);
    for (int fd : {opened[0], opened[1], go[0], go[1]})
        close(fd);
    EXPECT_EQ(readBytes("Murvik.txt"), "a A\r\nc C\r\n");
    EXPECT_EQ(readBytes("Murvik.bak"), before);
    struct stat backup {};
    ASSERT_EQ(stat("Murvik.bak", &backup), 0);
    EXPECT_NE(backup.st_ino, old.st_ino);
}
