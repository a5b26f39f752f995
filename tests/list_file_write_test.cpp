// Writing the list file and its copies: what lands on disk, and that no
// failure or crash leaves a half-written file.
#include "links/line_reader.h"
#include "links/list_copies.h"
#include "links/list_file.h"
#include "links/list_file_write.h"
#include "platform/file_access.h"
#include "platform/io_error.h"
#include "tests/file_permissions.h"
#include "tests/file_size_limit.h"
#include "tests/temp_dir.h"

#include <chrono>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <sched.h>
#include <set>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <tuple>
#include <unistd.h>

using namespace limvar;
using namespace std::string_literals;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

namespace {

ino_t inodeOf(const std::string& name) {
    struct stat st {};
    stat(name.c_str(), &st);
    return st.st_ino;
}

template <class F> int ioCodeOf(F&& f) {
    try {
        f();
    } catch (const IoError& e) {
        return e.code();
    }
    return 0;
}

std::string bytesOf(char c, std::size_t n) {
    return std::string(n, c);
}

} // namespace

struct AppendCase {
    const char* name;
    std::optional<std::string> before; // nothing: no list file
    std::string text;
    std::string after;
    long long line; // the new line's index among the file's lines
};
void PrintTo(const AppendCase& c, std::ostream* os) {
    *os << c.name;
}

class Append : public ::testing::TestWithParam<AppendCase> {
protected:
    TempDir dir;
};

TEST_P(Append, PutsTheLineWhereTheNextLoadReadsIt) {
    const AppendCase& c = GetParam();
    if (c.before)
        writeBytes("Murvik.txt", *c.before);
    EXPECT_EQ(appendListLine(c.text), c.line);
    EXPECT_EQ(readBytes("Murvik.txt"), c.after);
    std::vector<std::string> lines = readListFile().lines;
    ASSERT_GT(lines.size(), static_cast<std::size_t>(c.line));
    EXPECT_EQ(lines[static_cast<std::size_t>(c.line)], c.text);
    EXPECT_EQ(lines.size(), static_cast<std::size_t>(c.line) + 1) << "the new line is the last";
    EXPECT_THAT(folderEntries(), ElementsAre("Murvik.txt")) << "no temporary file left";
}

const std::string kFar = "\x1A" + bytesOf('t', 200);     // Ctrl-Z 201 bytes before the end
const std::string kNear = "\x1A" + bytesOf('t', 127);    // Ctrl-Z exactly 128 before the end
const std::string kJustFar = "\x1A" + bytesOf('t', 128); // 129 before the end
const std::string kCyrillic = "\xF1\xE0\xE9\xF2.\xF0\xF4 \xCC\xEE\xE9"; // "сайт.рф Мой"

INSTANTIATE_TEST_SUITE_P(
    Cases, Append,
    ::testing::Values(
        AppendCase{"MissingFile", std::nullopt, "abc", "abc\r\n", 0},
        AppendCase{"EmptyFile", "", "abc", "abc\r\n", 0},
        AppendCase{"AfterCrLf", "a\r\nb\r\n", "abc", "a\r\nb\r\nabc\r\n", 2},
        AppendCase{"NoFinalLineEnd", "a\r\nb", "abc", "a\r\nb\r\nabc\r\n", 2},
        AppendCase{"AfterABareCr", "a\r", "abc", "a\rabc\r\n", 1},
        // That LF would otherwise end the bare CR's line and leave the text.
        AppendCase{"TextStartingWithLfAfterABareCr", "a\r", "\nb", "a\r\n\nb\r\n", 1},
        AppendCase{"TextStartingWithLfAfterCrLf", "a\r\n", "\nb", "a\r\n\nb\r\n", 1},
        AppendCase{"TextStartingWithLfBeforeAFarCtrlZ", "a\r" + kFar, "\nb", "a\r\n\nb\r\n" + kFar,
                   1},
        AppendCase{"BareLfIsNoLineEnd", "a\nb\n", "abc", "a\nb\n\r\nabc\r\n", 1},
        AppendCase{"CrCrLf", "a\r\r\nb", "abc", "a\r\r\nb\r\nabc\r\n", 3},
        AppendCase{"LfAfterTheLastCr", "a\r\n\nb\r\n", "abc", "a\r\n\nb\r\nabc\r\n", 2},
        AppendCase{"EmptyLastLine", "a\r\n\r\n", "abc", "a\r\n\r\nabc\r\n", 2},
        AppendCase{"CtrlZAtTheEndIsCut", "a\r\n\x1A", "abc", "a\r\nabc\r\n", 1},
        AppendCase{"CtrlZ128FromTheEndIsCut", "a\r\n" + kNear, "abc", "a\r\nabc\r\n", 1},
        AppendCase{"CtrlZInsideTheLastLineIsCut", "a\r\nb\x1Axy", "abc", "a\r\nb\r\nabc\r\n", 2},
        AppendCase{"CtrlZ129FromTheEndStays", "a\r\n" + kJustFar, "abc", "a\r\nabc\r\n" + kJustFar,
                   1},
        AppendCase{"CtrlZFarFromTheEndStays", "a\r\nb\r\n" + kFar, "abc",
                   "a\r\nb\r\nabc\r\n" + kFar, 2},
        AppendCase{"CtrlZFarInsideALine", "a\r\nb" + kFar, "abc", "a\r\nb\r\nabc\r\n" + kFar, 2},
        AppendCase{"FirstOfTwoCtrlZCounts", "a\r\n" + kFar + "\x1A", "abc",
                   "a\r\nabc\r\n" + kFar + "\x1A", 1},
        AppendCase{"CyrillicText", "a\r\n", kCyrillic, "a\r\n" + kCyrillic + "\r\n", 1}),
    [](const auto& info) { return info.param.name; });

TEST(AppendName, AnyCaseOfTheListFileIsAppendedTo) {
    TempDir dir;
    writeBytes("MURVIK.TXT", "a\r\n");
    EXPECT_EQ(appendListLine("b"), 1);
    EXPECT_EQ(readBytes("MURVIK.TXT"), "a\r\nb\r\n");
    EXPECT_THAT(folderEntries(), ElementsAre("MURVIK.TXT"));
}

// The new line's index agrees with the line rules whatever the file's size
// and however it ends: the file is read in blocks, and a line end can fall
// on either side of a block's edge.
TEST(AppendIndex, AgreesWithTheLineRulesAcrossBlockEdges) {
    TempDir dir;
    std::mt19937 random(4);
    const std::string alphabet = "abcdefghijklmno\r\n ";
    for (std::size_t size : {1, 2, 3, 65535, 65536, 65537, 65538, 131072, 200001}) {
        for (const std::string end : {"\r", "\r\n", "\n", "a", "\r\r", "\n\r", "\r\n\n"}) {
            if (end.size() > size)
                continue;
            std::string data;
            for (std::size_t i = end.size(); i < size; ++i)
                data += alphabet[random() % alphabet.size()];
            data += end;
            writeBytes("Murvik.txt", data);
            const bool ended = data.ends_with('\r') || data.ends_with("\r\n");
            const long long index = appendListLine("new");
            EXPECT_EQ(readBytes("Murvik.txt"), data + (ended ? "" : "\r\n") + "new\r\n") << size;
            const std::vector<std::string> lines = splitListLines(readBytes("Murvik.txt")).lines;
            ASSERT_LT(lines.size(), kMaxListLines);
            EXPECT_EQ(index, static_cast<long long>(lines.size()) - 1) << size;
            EXPECT_EQ(lines.back(), "new") << size;
        }
    }
}

TEST(AppendPlain, WritesInPlace) {
    TempDir dir;
    writeBytes("Murvik.txt", "a\r\n");
    ino_t before = inodeOf("Murvik.txt");
    appendListLine("b");
    EXPECT_EQ(inodeOf("Murvik.txt"), before) << "an ordinary append rewrites nothing";
}

struct RemoveCase {
    const char* name;
    std::string before;
    long long line;
    std::string bytes;
    bool removed;
    std::string after; // ignored when nothing is removed: the file stays as it was
};
void PrintTo(const RemoveCase& c, std::ostream* os) {
    *os << c.name;
}

class Remove : public ::testing::TestWithParam<RemoveCase> {
protected:
    TempDir dir;
};

TEST_P(Remove, TakesOutExactlyThatLine) {
    const RemoveCase& c = GetParam();
    writeBytes("Murvik.txt", c.before);
    ino_t before = inodeOf("Murvik.txt");
    EXPECT_EQ(removeListLine(c.line, c.bytes), c.removed);
    EXPECT_EQ(readBytes("Murvik.txt"), c.removed ? c.after : c.before);
    if (!c.removed) {
        EXPECT_EQ(inodeOf("Murvik.txt"), before) << "nothing was written";
    }
    EXPECT_THAT(folderEntries(), ElementsAre("Murvik.txt"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Remove,
    ::testing::Values(
        RemoveCase{"First", "a\r\nb\r\nc\r\n", 0, "a", true, "b\r\nc\r\n"},
        RemoveCase{"Second", "a\r\nb\r\nc\r\n", 1, "b", true, "a\r\nc\r\n"},
        RemoveCase{"Last", "a\r\nb\r\nc\r\n", 2, "c", true, "a\r\nb\r\n"},
        RemoveCase{"Only", "a\r\n", 0, "a", true, ""},
        RemoveCase{"EmptyLine", "a\r\n\r\nb\r\n", 1, "", true, "a\r\nb\r\n"},
        RemoveCase{"LastWithoutLineEnd", "a\r\nb", 1, "b", true, "a\r\n"},
        RemoveCase{"OthersKeepTheirLineEnds", "a\rb\r\nc", 1, "b", true, "a\rc"},
        RemoveCase{"AnLfAfterABareCrStaysInItsLine", "x\ry\r\n\nz", 1, "y", true, "x\r\n\nz"},
        RemoveCase{"BytesAfterCtrlZStay", "a\r\nb\r\n\x1Ahidden\r\n", 0, "a", true,
                   "b\r\n\x1Ahidden\r\n"},
        RemoveCase{"LineEndingAtCtrlZ", "a\r\nb\x1Ahidden", 1, "b", true, "a\r\n\x1Ahidden"},
        RemoveCase{"OtherLinesKeepTheirCase", "Abc\r\nDEF\r\n", 0, "Abc", true, "DEF\r\n"},
        RemoveCase{"LineChangedElsewhere", "a\r\nx\r\nc\r\n", 1, "b", false, ""},
        RemoveCase{"CaseDiffers", "a\r\nB\r\n", 1, "b", false, ""},
        RemoveCase{"LinesInsertedAbove", "new\r\na\r\nb\r\n", 1, "b", false, ""},
        RemoveCase{"FileGotShorter", "a\r\n", 1, "b", false, ""},
        RemoveCase{"BehindCtrlZIsNoLine",
                   "a\r\n\x1A"
                   "b\r\n",
                   1, "b", false, ""},
        RemoveCase{"UnknownLine", "a\r\n", -1, "a", false, ""},
        RemoveCase{"NulBytes", "a\0b\r\nc\r\n"s, 0, "a\0b"s, true, "c\r\n"}),
    [](const auto& info) { return info.param.name; });

TEST(RemoveLarge, LinesPastTheLoadLimitStay) {
    TempDir dir;
    std::string data;
    for (int i = 0; i < 60000; ++i)
        data += "line" + std::to_string(i) + "\r\n";
    writeBytes("Murvik.txt", data);
    ASSERT_TRUE(removeListLine(10, "line10"));
    std::string expected = data;
    expected.erase(expected.find("line10\r\n"), 8);
    EXPECT_EQ(readBytes("Murvik.txt"), expected);
}

TEST(RemoveLarge, ALineAddedElsewhereAtTheEndStays) {
    TempDir dir;
    writeBytes("Murvik.txt", "a\r\nb\r\nc\r\n");
    // Another program adds a line after the list was read.
    writeBytes("Murvik.txt", "a\r\nb\r\nc\r\nd\r\n");
    ASSERT_TRUE(removeListLine(1, "b"));
    EXPECT_EQ(readBytes("Murvik.txt"), "a\r\nc\r\nd\r\n");
}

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

// A rewrite puts a new file at the name: another name for the old file (a
// hard link) keeps the old content.
TEST(Rewrite, MakesANewFileSoAHardLinkKeepsTheOldContent) {
    TempDir dir;
    writeBytes("Murvik.txt", "a\r\nb\r\n");
    ASSERT_EQ(link("Murvik.txt", "other name.txt"), 0);
    ASSERT_TRUE(removeListLine(0, "a"));
    EXPECT_EQ(readBytes("Murvik.txt"), "b\r\n");
    EXPECT_EQ(readBytes("other name.txt"), "a\r\nb\r\n");
    EXPECT_NE(inodeOf("Murvik.txt"), inodeOf("other name.txt"));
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
    [](const auto& info) { return info.param.name; });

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

TEST(Copies, DatedNames) {
    struct {
        LocalTime time;
        const char* name;
    } cases[] = {{{2026, 5, 3, 0, 14, 5, 9}, "31459.txt"},
                 {{2026, 1, 1, 4, 0, 0, 0}, "1000.txt"},
                 {{2026, 12, 31, 4, 23, 59, 59}, "31235959.txt"},
                 {{2026, 1, 11, 0, 1, 11, 11}, "1111111.txt"},
                 {{2026, 1, 1, 4, 11, 11, 11}, "1111111.txt"}};
    for (const auto& c : cases)
        EXPECT_EQ(datedCopyName(c.time), c.name);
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

TEST(Copies, AnExistingCopyOfAnyCaseIsReplacedAndKeepsItsPermissions) {
    TempDir dir;
    writeBytes("murvik.TXT", "new\r\n");
    writeBytes("MURVIK.BAK", "old\r\n");
    chmod("MURVIK.BAK", 0604);
    copyListFile(kBackupFileName);
    EXPECT_EQ(readBytes("MURVIK.BAK"), "new\r\n");
    EXPECT_THAT(folderEntries(), UnorderedElementsAre("murvik.TXT", "MURVIK.BAK"));
    struct stat st {};
    stat("MURVIK.BAK", &st);
    EXPECT_EQ(st.st_mode & 07777, 0604u);
}

TEST(Copies, ADirectoryNamedLikeTheCopyIsLeftAlone) {
    TempDir dir;
    writeBytes("Murvik.txt", "a\r\n");
    std::filesystem::create_directory("Murvik.bak");
    EXPECT_EQ(ioCodeOf([] { copyListFile(kBackupFileName); }), kAccessDenied);
    EXPECT_TRUE(std::filesystem::is_directory("Murvik.bak"));
    EXPECT_TRUE(std::filesystem::is_empty("Murvik.bak"));
    EXPECT_THAT(folderEntries(), UnorderedElementsAre("Murvik.txt", "Murvik.bak"));
}

TEST(Copies, NoListFileNoCopy) {
    TempDir dir;
    EXPECT_EQ(ioCodeOf([] { copyListFile("1000.txt"); }), kFileNotFound);
    EXPECT_TRUE(folderEntries().empty());
}

TEST(Locking, AnotherWritersLockIsError32AndNothingIsWritten) {
    TempDir dir;
    writeBytes("Murvik.txt", "a\r\n");
    int writer = open("Murvik.txt", O_RDWR);
    ASSERT_EQ(flock(writer, LOCK_EX), 0);
    EXPECT_EQ(ioCodeOf([] { appendListLine("b"); }), kSharingViolation);
    EXPECT_EQ(ioCodeOf([] { removeListLine(0, "a"); }), kSharingViolation);
    close(writer);
    EXPECT_EQ(readBytes("Murvik.txt"), "a\r\n");
}

// Another copy of the program rewrote the file while this one waited for the
// lock: the append goes to the new file, not to the one that was replaced.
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
// behind; the next rewrite of that file removes it once it is ten minutes
// old and nobody holds it, and leaves everything else alone.
TEST(StaleTemporaryFiles, GoAtTheNextRewriteOfTheirFile) {
    TempDir dir;
    writeBytes("Murvik.txt", "a\r\nb\r\n");
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::minutes(11);
    auto leave = [&](const std::string& name, bool aged = true) {
        writeBytes(name, "half of a list");
        if (aged)
            std::filesystem::last_write_time(name, old);
    };
    leave(".Murvik.txt.99999-1");
    leave(".Murvik.txt.99998-2", false); // a writer may still be on its way
    leave(".Murvik.txt.99997-3");
    int writer = open(".Murvik.txt.99997-3", O_RDONLY);
    ASSERT_EQ(flock(writer, LOCK_EX), 0); // a live writer holds it
    leave(".Murvik.txt.notes");
    leave(".Murvik.txt.1-2x");
    leave(".Murvik.bak.99996-1");
    std::filesystem::create_directory(".Murvik.txt.99995-1");
    leave("elsewhere");
    std::filesystem::create_symlink("elsewhere", ".Murvik.txt.99994-1");

    ASSERT_TRUE(removeListLine(0, "a"));
    EXPECT_EQ(readBytes("Murvik.txt"), "b\r\n");
    EXPECT_THAT(folderEntries(),
                UnorderedElementsAre("Murvik.txt", ".Murvik.txt.99998-2", ".Murvik.txt.99997-3",
                                     ".Murvik.txt.notes", ".Murvik.txt.1-2x", ".Murvik.bak.99996-1",
                                     ".Murvik.txt.99995-1", "elsewhere", ".Murvik.txt.99994-1"));
    close(writer);

    // A copy cleans up after copies of its own name.
    copyListFile(kBackupFileName);
    EXPECT_EQ(folderEntries().count(".Murvik.bak.99996-1"), 0u);
    EXPECT_EQ(readBytes("Murvik.bak"), "b\r\n");
    EXPECT_EQ(readBytes("elsewhere"), "half of a list");
}

// A process killed at any moment of a rewrite leaves the old file or the
// new one, whole.
TEST(Crash, AKilledRewriteLeavesAWholeFile) {
    TempDir dir;
    std::string data;
    for (int i = 0; i < 300000; ++i)
        data += "http://www.example.org/page" + std::to_string(i) + ".html \xCE\xEF\xE8\xF1\r\n";
    std::vector<std::size_t> lineStarts;
    forEachLine(data, [&](const LineSpan& l) {
        lineStarts.push_back(l.begin);
        return true;
    });
    for (int delayMs : {0, 3, 10, 25}) {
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
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(seen) << delayMs;
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << delayMs;
        const std::string after = readBytes("Murvik.txt");
        // The original without its first k lines, for some k.
        ASSERT_LE(after.size(), data.size());
        const std::size_t cut = data.size() - after.size();
        EXPECT_TRUE(std::binary_search(lineStarts.begin(), lineStarts.end(), cut))
            << "cut inside a line at " << cut << ", delay " << delayMs;
        EXPECT_TRUE(after == std::string_view(data).substr(cut)) << "delay " << delayMs;
        for (const std::string& name : folderEntries())
            if (name != "Murvik.txt")
                std::filesystem::remove(name); // the killed writer's temporary file
    }
}
