// A copy of the program killed at random moments while it deletes from a
// large list (each delete a backup copy and a rewrite) or adds to it, again
// and again: after every SIGKILL the list file loads and holds the old
// content or the new, whole, and so does the backup. SIGTERM and SIGHUP end
// it between two commands: the list holds whole lines, no half-written file
// is left, and the program ends as it does when its window closes.
#include "links/list_file.h"
#include "tests/form/window_driver.h"
#include "tests/support/case_name.h"
#include "tests/support/list_lines.h"
#include "tests/support/temp_dir.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <random>
#include <set>

using ::testing::IsEmpty;

namespace {

constexpr int kKills = 30;

// The files the add tests keep the texts they type in.
const char* const kFirstText = "text-a";
const char* const kSecondText = "text-b";

// The temporary files in the folder: a writer's, named ".<file>.<pid>-<n>".
std::set<std::string> temporaryFiles() {
    std::set<std::string> temps;
    for (const std::string& name : folderEntries())
        if (name != "Murvik.txt" && name != "Murvik.bak" && name != kFirstText &&
            name != kSecondText)
            temps.insert(name);
    return temps;
}

bool isTemporaryName(const std::string& name) {
    for (const char* stem : {".Murvik.txt.", ".Murvik.bak."}) {
        if (name.rfind(stem, 0) != 0)
            continue;
        const std::string rest = name.substr(std::string(stem).size());
        const std::size_t dash = rest.find('-');
        return dash != std::string::npos && dash > 0 && dash + 1 < rest.size() &&
               rest.find_first_not_of("0123456789-") == std::string::npos;
    }
    return false;
}

enum class KillAt {
    Random,        // a random moment
    TheFirstWrite, // as soon as the list file grows or a new file appears
};

// True once the list file is longer than size or a temporary file stands
// beside it, within limit.
bool waitForAWrite(std::uintmax_t size, std::chrono::microseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        std::error_code ec;
        if (std::filesystem::file_size("Murvik.txt", ec) > size || !temporaryFiles().empty())
            return true;
    }
    return false;
}

// Starts a copy of the program on a script whose first step is a round of
// the work and whose second is the same work again and again. The first
// step is timed; once the second starts, the copy gets the signal after a
// random part of twice that time, so that it comes in the middle of some
// write however fast or busy the machine is, or, for a write that is short
// beside the rest of the work, the moment the write is seen to begin. False
// when the copy ended by itself first. After a SIGTERM or a SIGHUP it must
// end by itself, with 0.
bool killMidway(const std::vector<std::string>& script, std::mt19937& random, int sig = SIGKILL,
                KillAt at = KillAt::Random) {
    using namespace std::chrono;
    Driver program(script);
    if (!program.waitForLine("step 1"))
        return false;
    const auto started = steady_clock::now();
    if (!program.waitForLine("step 2"))
        return false;
    const auto round = duration_cast<microseconds>(steady_clock::now() - started);
    if (at == KillAt::TheFirstWrite) {
        EXPECT_TRUE(waitForAWrite(std::filesystem::file_size("Murvik.txt"), 10 * round))
            << "no write began";
    } else {
        const microseconds delay(
            std::uniform_int_distribution<long long>(0, 2 * round.count())(random));
        program.waitForLine("never printed", duration_cast<milliseconds>(delay)); // reads it
    }
    if (!program.running())
        return false;
    if (sig == SIGKILL) {
        program.kill();
        return true;
    }
    program.signal(sig);
    const DriverReport r = program.finish();
    EXPECT_EQ(r.exitCode, 0) << "did not end by itself after signal " << sig;
    EXPECT_NE(r.output.find("\nended\n"), std::string::npos) << r.output.substr(0, 300);
    EXPECT_THAT(temporaryFiles(), IsEmpty()) << "ended in the middle of a write";
    return r.exitCode == 0;
}

std::vector<std::size_t> lineStarts(const std::string& data) {
    std::vector<std::size_t> starts;
    limvar::forEachReferenceLine(data, [&](const limvar::ReferenceLine& l) {
        starts.push_back(l.begin);
        return true;
    });
    starts.push_back(data.size());
    return starts;
}

std::string bigList(int lines) {
    std::string data;
    for (int i = 0; i < lines; ++i)
        data += "http://www.example.org/page" + std::to_string(i) +
                ".html \xCE\xEF\xE8\xF1\xE0\xED\xE8\xE5 " + std::to_string(i) + "\r\n";
    return data;
}

} // namespace

// "Удалить запись" on the first line, again and again, on a list of 5 MB
// and 100,000 lines (the window shows the first 50,001).
TEST(Crash, AKilledDeleteLeavesAWholeListAndAWholeBackup) {
    TempDir dir;
    const std::string original = bigList(100000);
    const std::vector<std::size_t> starts = lineStarts(original);
    std::vector<std::string> lines; // all of them
    limvar::forEachReferenceLine(original, [&](const limvar::ReferenceLine& l) {
        lines.emplace_back(l.text);
        return true;
    });
    // The lines a load shows once the first n are gone.
    auto shownFrom = [&](std::size_t n) {
        const std::size_t shown = std::min(limvar::kMaxListLines, lines.size() - n);
        return std::vector<std::string>(lines.begin() + static_cast<long>(n),
                                        lines.begin() + static_cast<long>(n + shown));
    };
    writeBytes("Murvik.txt", original);
    std::mt19937 random(7);
    std::size_t deleted = 0; // lines gone so far
    int leftTemporaryFiles = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        ASSERT_TRUE(killMidway({"delete:0:1", "delete:0:100000"}, random)) << kill;

        // The list file is the original less its first lines, cut at a line end.
        const std::string now = readBytes("Murvik.txt");
        ASSERT_LE(now.size(), original.size());
        const auto at = std::find(starts.begin(), starts.end(), original.size() - now.size());
        ASSERT_NE(at, starts.end()) << "cut inside a line, kill " << kill;
        ASSERT_TRUE(now == std::string_view(original).substr(*at)) << kill;
        const std::size_t gone = static_cast<std::size_t>(at - starts.begin());
        ASSERT_GE(gone, deleted);
        deleted = gone;
        // It loads as those lines (the first 50,001 of them).
        ASSERT_TRUE(limvar::readListFile().lines == shownFrom(gone)) << kill;
        // The backup is the list before the last delete, or before the one
        // that was under way.
        if (std::filesystem::exists("Murvik.bak")) {
            const std::string bak = readBytes("Murvik.bak");
            const std::size_t from = original.size() - bak.size();
            EXPECT_TRUE(bak == std::string_view(original).substr(from)) << kill;
            EXPECT_TRUE(from == starts[gone] || (gone > 0 && from == starts[gone - 1]))
                << "backup of another state, kill " << kill;
        }
        for (const std::string& name : temporaryFiles())
            EXPECT_TRUE(isTemporaryName(name)) << name;
        leftTemporaryFiles += static_cast<int>(!temporaryFiles().empty());
    }
    EXPECT_GT(deleted, 0u) << "no delete ever got through";
    EXPECT_GT(leftTemporaryFiles, 0) << "no kill came while a file was written";

    // What killed writers left goes at the next delete, however new it is.
    Driver program({"click:0", "delete:0", "print"});
    const DriverReport r = program.finish();
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_THAT(r.errors, IsEmpty());
    ASSERT_EQ(r.views.size(), 1u);
    EXPECT_TRUE(r.views[0].lines == shownFrom(deleted + 1));
    EXPECT_TRUE(readBytes("Murvik.txt") == std::string_view(original).substr(starts[deleted + 1]));
    EXPECT_THAT(temporaryFiles(), IsEmpty()) << "what killed writers left is gone";
}

struct AddCrashCase {
    const char* name;
    std::string tail;         // after the readable lines
    std::size_t textSize = 0; // bytes added to every typed text
    int sig = SIGKILL;
    int kills = kKills;
    int firstAdds = 3; // the adds that are timed
    KillAt at = KillAt::Random;
};
void PrintTo(const AddCrashCase& c, std::ostream* os) {
    *os << c.name;
}

class AddCrash : public ::testing::TestWithParam<AddCrashCase> {
protected:
    TempDir dir;
};

// "Добавить" again and again: after each kill the list is what it was plus
// some of the new lines, each whole, in order. A long text starts from the
// first list again each time.
TEST_P(AddCrash, AKilledAddLeavesWholeLines) {
    const AddCrashCase& c = GetParam();
    const std::string readable = bigList(20000);
    writeBytes("Murvik.txt", readable + c.tail);
    const std::vector<std::string> firstLines = limvar::splitListLines(readable).lines;
    std::vector<std::string> lines = firstLines;
    std::string expected = readable;
    const std::string filler(c.textSize, 'x');
    std::mt19937 random(11);
    int added = 0;
    for (int kill = 0; kill < c.kills; ++kill) {
        if (c.textSize > 0) {
            writeBytes("Murvik.txt", readable + c.tail);
            expected = readable;
            lines = firstLines;
        }
        const std::string first = "http://add.example/" + std::to_string(kill) + "a-" + filler;
        const std::string second = "http://add.example/" + std::to_string(kill) + "b-" + filler;
        writeBytes(kFirstText, first);
        writeBytes(kSecondText, second);
        ASSERT_TRUE(
            killMidway({"addsfrom:" + std::string(kFirstText) + ":" + std::to_string(c.firstAdds),
                        "addsfrom:" + std::string(kSecondText) + ":100000"},
                       random, c.sig, c.at))
            << kill;
        const std::string now = readBytes("Murvik.txt");
        ASSERT_TRUE(now.starts_with(expected)) << "lines before were changed, kill " << kill;
        ASSERT_TRUE(now.ends_with(c.tail)) << "what follows the Ctrl-Z was changed, kill " << kill;
        // The new lines: first1 .. firstN, then second1, second2, ... each
        // with its CR LF.
        std::string_view fresh(now);
        fresh = fresh.substr(expected.size(), fresh.size() - expected.size() - c.tail.size());
        auto take = [&](const std::string& prefix, int k) {
            const std::string line = prefix + std::to_string(k) + "\r\n";
            if (!fresh.starts_with(line))
                return false;
            fresh.remove_prefix(line.size());
            expected += line;
            lines.push_back(line.substr(0, line.size() - 2));
            ++added;
            return true;
        };
        for (int k = 1; k <= c.firstAdds; ++k)
            ASSERT_TRUE(take(first, k)) << "a timed add is missing, kill " << kill;
        for (int k = 1; !fresh.empty(); ++k)
            ASSERT_TRUE(take(second, k))
                << "a broken line, kill " << kill << ": " << fresh.substr(0, 200);
        ASSERT_TRUE(limvar::readListFile().lines == lines) << kill;
        for (const std::string& name : temporaryFiles())
            EXPECT_TRUE(isTemporaryName(name)) << name;
    }
    EXPECT_GT(added, 0) << "no add ever got through";

    // An add longer than a page writes the whole file anew, and that
    // removes what killed writers left, however new it is.
    const std::string last = "http://last.example/ " + std::string(5000, 'L');
    Driver program({"add:" + last, "print"});
    const DriverReport r = program.finish();
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_THAT(r.errors, IsEmpty());
    lines.push_back(last);
    ASSERT_EQ(r.views.size(), 1u);
    EXPECT_TRUE(r.views[0].lines == lines);
    EXPECT_TRUE(readBytes("Murvik.txt") == expected + last + "\r\n" + c.tail);
    EXPECT_THAT(temporaryFiles(), IsEmpty()) << "what killed writers left is gone";
}

// A text of a few megabytes: a fatal signal that cuts one write short
// would leave part of it.
constexpr std::size_t kLongText = std::size_t{3} << 20;

INSTANTIATE_TEST_SUITE_P(
    Cases, AddCrash,
    ::testing::Values(AddCrashCase{"InPlace", ""},
                      // A Ctrl-Z far from the end: every add rewrites the file.
                      AddCrashCase{"BeforeAFarCtrlZ", "\x1A" + std::string(300, 'z')},
                      AddCrashCase{"AFewMegabytesKilledAsItsWriteBegins", "", kLongText, SIGKILL,
                                   12, 1, KillAt::TheFirstWrite},
                      AddCrashCase{"AFewMegabytesAtLogout", "", kLongText, SIGTERM, 6, 1,
                                   KillAt::TheFirstWrite},
                      AddCrashCase{"AFewMegabytesTerminalClosed", "", kLongText, SIGHUP, 6, 1,
                                   KillAt::TheFirstWrite},
                      AddCrashCase{"InPlaceAtLogout", "", 0, SIGTERM, 10}),
    CaseByName{});

#ifdef LIMVAR_PROGRAM
// The program itself, on the offscreen platform: once it has its handlers
// (the kernel lists the signals a process catches), SIGTERM, SIGHUP and
// SIGINT end it as the closing of its window does, with 0.
bool catches(pid_t pid, int sig) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("SigCgt:", 0) == 0)
            return (std::stoull(line.substr(7), nullptr, 16) >> (sig - 1)) & 1;
    return false;
}

class EndSignal : public ::testing::TestWithParam<int> {
protected:
    // Starts the built program on the offscreen platform and waits until it
    // catches sig.
    static pid_t startCatching(int sig) {
        const pid_t pid = fork();
        if (pid == 0) {
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
            execl(LIMVAR_PROGRAM, LIMVAR_PROGRAM, static_cast<char*>(nullptr));
            _exit(127);
        }
        bool ready = pid < 0;
        for (int i = 0; i < 60000 && !ready; ++i) {
            ready = catches(pid, sig);
            if (!ready)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(ready) << "the program never caught the signal";
        return pid;
    }

    TempDir dir;
};

TEST_P(EndSignal, EndsTheProgramAsItsWindowClosing) {
    writeBytes("Murvik.txt", "http://a.example/ A\r\n");
    const pid_t pid = startCatching(GetParam());
    ASSERT_GE(pid, 0);
    kill(pid, GetParam());
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status)) << "ended by the signal itself";
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
    EXPECT_EQ(readBytes("Murvik.txt"), "http://a.example/ A\r\n");
}

// The same while the start-up error box is open (the list is a folder):
// the box is the first loop the program runs, so a signal caught at any
// moment after the handlers are in place reaches it there.
TEST_P(EndSignal, EndsTheProgramDuringTheStartUpErrorBox) {
    std::filesystem::create_directory("Murvik.txt");
    const pid_t pid = startCatching(GetParam());
    ASSERT_GE(pid, 0);
    const auto sent = std::chrono::steady_clock::now();
    kill(pid, GetParam());
    // A program that ignores it waits in its box for ever: after a minute
    // it is killed, and the test fails.
    int status = 0;
    pid_t ended = 0;
    while ((ended = waitpid(pid, &status, WNOHANG)) == 0 &&
           std::chrono::steady_clock::now() - sent < std::chrono::minutes(1))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (ended == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        ADD_FAILURE() << "the program went on after the signal";
    }
    EXPECT_TRUE(WIFEXITED(status)) << "ended by a signal";
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
    EXPECT_TRUE(std::filesystem::is_directory("Murvik.txt"));
}

INSTANTIATE_TEST_SUITE_P(Signals, EndSignal, ::testing::Values(SIGTERM, SIGHUP, SIGINT),
                         [](const auto& info) {
                             return std::string(info.param == SIGTERM  ? "Term"
                                                : info.param == SIGHUP ? "Hangup"
                                                                       : "Interrupt");
                         });
#endif // LIMVAR_PROGRAM
