// The built program's `limvar check` in a process of its own, against real
// servers on loopback in the test's own network namespace: Ctrl-C and
// --resume, the memory of past runs and --since, --list, --apply-moved on
// disk, exit statuses.
#include "care/check_memory.h"
#include "care/check_state.h"
#include "tests/care/care_net_fixture.h"
#include "tests/support/case_name.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <map>
#include <set>

#ifdef _WIN32
#include "platform/system/wide_text_win32.h"
#else
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

// The program started with these arguments in the current folder, its
// standard output read through a pipe, its input empty.
#ifdef _WIN32
// On Windows in a console of its own, so that a Ctrl-C can be sent to it
// alone.
class Program {
public:
    explicit Program(const std::vector<std::string>& args) {
        std::wstring line = L"\"" + limvar::widen(LIMVAR_PROGRAM) + L"\"";
        for (const std::string& a : args)
            line += L" \"" + limvar::widen(a) + L"\"";
        SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
        HANDLE write = nullptr;
        if (!CreatePipe(&out_, &write, &inherited, 0))
            throw std::runtime_error("pipe");
        SetHandleInformation(out_, HANDLE_FLAG_INHERIT, 0);
        HANDLE nothing = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     &inherited, OPEN_EXISTING, 0, nullptr);
        STARTUPINFOW si{};
        si.cb = sizeof si;
        si.dwFlags = STARTF_USESTDHANDLES;
        si.hStdInput = nothing;
        si.hStdOutput = write;
        si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        PROCESS_INFORMATION pi{};
        const BOOL started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE,
                                            CREATE_NEW_CONSOLE, nullptr, nullptr, &si, &pi);
        CloseHandle(write);
        CloseHandle(nothing);
        if (!started)
            throw std::runtime_error("the program could not be started");
        CloseHandle(pi.hThread);
        process_ = pi.hProcess;
        id_ = pi.dwProcessId;
    }
    ~Program() {
        if (process_) {
            TerminateProcess(process_, 9);
            WaitForSingleObject(process_, INFINITE);
            CloseHandle(process_);
        }
        CloseHandle(out_);
    }
    // Reads until the output holds text (or ends); what was read so far.
    const std::string& readUntil(const std::string& text) {
        while (output_.find(text) == std::string::npos && readSome()) {
        }
        return output_;
    }
    // Ctrl-C in the program's console, as a user presses it there: this
    // process joins that console for the moment it takes, ignoring the
    // event itself until the program has ended (finish()).
    void interrupt() {
        FreeConsole();
        if (!AttachConsole(id_))
            throw std::runtime_error("cannot join the program's console");
        SetConsoleCtrlHandler(nullptr, TRUE);
        interrupted_ = true;
        const BOOL sent = GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
        FreeConsole();
        if (!sent)
            throw std::runtime_error("Ctrl-C could not be sent");
    }
    // Reads to the end and waits for the exit status.
    int finish() {
        while (readSome()) {
        }
        WaitForSingleObject(process_, INFINITE);
        DWORD status = 0;
        GetExitCodeProcess(process_, &status);
        CloseHandle(process_);
        process_ = nullptr;
        if (interrupted_)
            SetConsoleCtrlHandler(nullptr, FALSE);
        return static_cast<int>(status);
    }
    const std::string& output() const { return output_; }

private:
    bool readSome() {
        char buffer[4096];
        DWORD n = 0;
        if (!ReadFile(out_, buffer, sizeof buffer, &n, nullptr) || n == 0)
            return false;
        output_.append(buffer, n);
        return true;
    }
    HANDLE process_ = nullptr;
    DWORD id_ = 0;
    HANDLE out_ = nullptr;
    bool interrupted_ = false;
    std::string output_;
};
#else
class Program {
public:
    explicit Program(std::vector<std::string> args) {
        args.insert(args.begin(), LIMVAR_PROGRAM);
        int out[2];
        if (pipe(out) != 0)
            throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            throw std::runtime_error("the program could not be started");
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        out_ = out[0];
    }
    ~Program() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(out_);
    }
    // Reads until the output holds text (or ends); what was read so far.
    const std::string& readUntil(const std::string& text) {
        while (output_.find(text) == std::string::npos && readSome()) {
        }
        return output_;
    }
    // Ctrl-C, as the terminal sends it: SIGINT.
    void interrupt() { kill(pid_, SIGINT); }
    // Reads to the end and waits for the exit status.
    int finish() {
        while (readSome()) {
        }
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    const std::string& output() const { return output_; }

private:
    bool readSome() {
        char buffer[4096];
        const ssize_t n = read(out_, buffer, sizeof buffer);
        if (n <= 0)
            return false;
        output_.append(buffer, static_cast<std::size_t>(n));
        return true;
    }
    pid_t pid_ = -1;
    int out_ = -1;
    std::string output_;
};
#endif

class ProgramCheck : public ServersTest {};

std::string host(int i) {
    return "127.0.0." + std::to_string(10 + i % 20) + ":8080";
}

// How many requests of /slow/ the servers answered in all.
int slowAsked() {
    return serverStats(kHost)[2];
}

// The links' path: every second one held by the servers until they are
// told to let it go (/stats/release), the others answered at once.
std::string slowPath(int i) {
    return std::string(i % 2 ? "/slow/hold?" : "/slow/0?") + std::to_string(i);
}

TEST_F(ProgramCheck, CtrlCStopsCleanlyAndResumeGoesOn) {
    // The 32 held links on 8 hosts (host(0) to host(7)), the 32 others on
    // the other 12: at most 8 x 2 held links are under way at once, so
    // that at least 16 of them are never asked, however late Ctrl-C comes.
    std::string list;
    for (int i = 0; i < 64; ++i)
        list += "http://" + host(i % 2 ? i / 2 % 8 : 8 + i / 2 % 12) + slowPath(i) + " ссылка " +
                std::to_string(i) + "\r\n";
    writeBytes("Murvik.txt", list);
    serverPage(kHost, "/stats/hold");
    // Stopped once the first answers are in.
    Program first({"check", "--timeout", "600"});
    first.readUntil("OK ");
    first.interrupt();
    EXPECT_EQ(first.finish(), 130) << first.output();
    EXPECT_NE(first.output().find("`limvar check --resume` goes on from there"), std::string::npos)
        << first.output();
    const std::string state = readBytes("Murvik.check");
    ASSERT_FALSE(state.empty());
    const std::vector<limvar::SavedAnswer> answered =
        limvar::loadCheckState("Murvik.check").answers;
    ASSERT_FALSE(answered.empty());
    const int askedBefore = slowAsked();
    EXPECT_LE(askedBefore, 32 + 8 * limvar::FetchSettings{}.maxPerHost);
    EXPECT_EQ(readBytes("Murvik.txt"), list);
    // The memory holds what the stopped run had, and only that.
    const limvar::UnixSeconds now = std::time(nullptr);
    for (const limvar::SavedAnswer& a : answered)
        EXPECT_TRUE(limvar::CheckMemory::load("Murvik.history", now).okSince(a.line, now - 3600))
            << a.line;
    const std::string remembered = readBytes("Murvik.history");
    EXPECT_EQ(std::count(remembered.begin(), remembered.end(), '\n'),
              static_cast<long>(answered.size()) + 1);

    serverPage(kHost, "/stats/release");
    Program second({"check", "--resume", "--timeout", "5"});
    EXPECT_EQ(second.finish(), 0) << second.output();
    const auto rows = reportRows(second.output());
    for (long long line = 1; line <= 64; ++line)
        EXPECT_EQ(rows.count(line) ? rows.at(line).status : "", "OK") << line;
    EXPECT_NE(second.output().find("64 links: 64 OK"), std::string::npos) << second.output();
    // The links answered before were not asked again; all the others were
    // (those under way when Ctrl-C came once more). Counted per link: a
    // request the first run sent just before it ended may reach the server
    // after the count above was read.
    const std::map<std::string, int> asked = slowPathsAsked(kHost);
    std::set<std::string> answeredPaths;
    for (const limvar::SavedAnswer& a : answered) {
        const std::size_t from = a.line.find("/slow/");
        answeredPaths.insert(a.line.substr(from, a.line.find(' ') - from));
    }
    for (int i = 0; i < 64; ++i) {
        const std::string path = slowPath(i);
        const int times = asked.count(path) ? asked.at(path) : 0;
        if (answeredPaths.count(path))
            EXPECT_EQ(times, 1) << path << " was answered before and asked again";
        else
            EXPECT_GE(times, 1) << path << " was not asked";
    }
    EXPECT_EQ(static_cast<int>(answeredPaths.size()),
              static_cast<int>(std::count(state.begin(), state.end(), '\n') - 1));
    EXPECT_FALSE(std::filesystem::exists("Murvik.check"));
    // Every link once in the memory: the answers the resumed run took from
    // the stopped one are not counted again.
    const limvar::CheckMemory memory = limvar::CheckMemory::load("Murvik.history", now + 60);
    std::istringstream lines(list);
    for (std::string line; std::getline(lines, line);) {
        line.pop_back(); // CR
        const limvar::Remembered* r = memory.find(line);
        ASSERT_NE(r, nullptr) << line;
        EXPECT_EQ(r->runs, 1) << line;
    }
}

// Three runs over the same servers, the list edited between the first two:
// --since asks only what was not OK lately, or was edited, or got a
// transient answer; a verdict that goes on says since when.
TEST_F(ProgramCheck, SinceAsksOnlyTheLinksNotCheckedOkLately) {
    const std::string ok = "http://" + host(0) + "/slow/0?ok хорошая";
    const std::string gone = "http://" + kHost + "/status/404 нет";
    const std::string busy = "http://" + kHost + "/status/503 занята";
    const std::string edited = "http://" + host(1) + "/slow/0?edited";
    writeBytes("Murvik.txt",
               ok + "\r\n" + gone + "\r\n" + busy + "\r\n" + edited + " старое\r\nC:\\local\r\n");
    const std::string day = limvar::dayText(std::time(nullptr));
    Program first({"check"});
    EXPECT_EQ(first.finish(), 1) << first.output();
    EXPECT_EQ(first.output().find("since"), std::string::npos) << first.output();
    writeBytes("Murvik.txt",
               ok + "\r\n" + gone + "\r\n" + busy + "\r\n" + edited + " новое\r\nC:\\local\r\n");

    Program second({"check", "--since", "7d"});
    EXPECT_EQ(second.finish(), 1) << second.output();
    auto rows = reportRows(second.output());
    EXPECT_EQ(rows.count(1), 0u) << second.output();
    EXPECT_EQ(rows[2].status, "GONE");
    EXPECT_EQ(rows[2].detail, "404, GONE since " + day + " (2 runs)") << second.output();
    EXPECT_EQ(rows[3].status, "SERVER");
    EXPECT_EQ(rows[3].detail, "503") << "a transient answer is no verdict";
    EXPECT_EQ(rows[4].status, "OK");
    EXPECT_EQ(rows[5].status, "SKIPPED");
    EXPECT_TRUE(hasLine(second.output(), "1 checked OK within 7 days, not asked"))
        << second.output();

    Program third({"check", "--since", "12h"});
    EXPECT_EQ(third.finish(), 1) << third.output();
    rows = reportRows(third.output());
    EXPECT_EQ(rows.count(1) + rows.count(4), 0u) << third.output();
    EXPECT_EQ(rows[2].detail, "404, GONE since " + day + " (3 runs)") << third.output();
    EXPECT_EQ(rows[3].status, "SERVER");
    EXPECT_TRUE(hasLine(third.output(), "2 checked OK within 12 hours, not asked"))
        << third.output();
    const std::map<std::string, int> asked = slowPathsAsked(kHost);
    EXPECT_EQ(asked.at("/slow/0?ok"), 1);
    EXPECT_EQ(asked.at("/slow/0?edited"), 2);
}

// A memory that is not what a check writes is never replaced with less:
// the check stops before its first request.
TEST_F(ProgramCheck, AForeignMemoryStopsTheCheckBeforeItsFirstRequest) {
    const std::string list = "http://" + kHost + "/slow/0?first\r\n";
    writeBytes("Murvik.txt", list);
    writeBytes("Murvik.history", "my own notes\r\n");
    Program program({"check"});
    EXPECT_EQ(program.finish(), 2) << program.output();
    EXPECT_EQ(program.output(), "");
    EXPECT_EQ(slowAsked(), 0);
    EXPECT_EQ(readBytes("Murvik.history"), "my own notes\r\n");
    EXPECT_EQ(readBytes("Murvik.txt"), list);
}

TEST_F(ProgramCheck, ApplyMovedReplacesOnlyTheMovedAddresses) {
    std::string all;
    for (int c = 0x20; c < 0x100; ++c)
        all += static_cast<char>(c);
    const std::string moved = "http://" + kHost + "/redirect/301/ok";
    // A chain is MOVED only when every hop is: 301 then 302 is kept.
    const std::string mixed = "http://" + kHost + "/redirect/301/redirect/302/ok смешанная\r\n";
    const std::string before = "C:\\Мои*документы\r\n" + moved + " переехала\r\n" + "http://" +
                               kHost + "/redirect/302/ok временно\r\n" + mixed + "\r\n" +
                               "все байты " + all + "\r" + "http://" + kHost +
                               "/status/404 нет\r\n" + moved + "\tтаб\r\n" + moved;
    writeBytes("Murvik.txt", before);
    Program program({"check", "--apply-moved"});
    EXPECT_EQ(program.finish(), 1) << program.output();
    const std::string final = "http://" + kHost + "/ok";
    // The address before the first space: "moved\tтаб" is one address.
    const std::string after = "C:\\Мои*документы\r\n" + final + " переехала\r\n" + "http://" +
                              kHost + "/redirect/302/ok временно\r\n" + mixed + "\r\n" +
                              "все байты " + all + "\r" + "http://" + kHost +
                              "/status/404 нет\r\n" + moved + "\tтаб\r\n" + final;
    EXPECT_EQ(readBytes("Murvik.txt"), after) << program.output();
    EXPECT_NE(program.output().find("replaced 2 moved addresses"), std::string::npos)
        << program.output();
    // The dated copy holds the list as it was.
    bool copy = false;
    for (const auto& e : std::filesystem::directory_iterator("."))
        if (e.path().extension() == ".txt" && e.path().filename() != "Murvik.txt")
            copy = copy || readBytes(e.path().filename().string()) == before;
    EXPECT_TRUE(copy) << program.output();
}

// The state file as the user's disk holds it: anything at all. A final
// address there passes the rules of a redirect's target, or its record is
// ignored and its link asked again.
TEST_F(ProgramCheck, ResumeTakesOnlyTheRecordsACheckWrites) {
    const std::string lines[] = {
        "http://" + kHost + "/status/404?ctrl-z Ctrl-Z",
        "http://" + kHost + "/status/404?cr CR",
        "http://" + kHost + "/status/404?js javascript",
        "http://" + kHost + "/status/404?long длинный",
        "http://" + kHost + "/status/404?sound верный",
        "C:\\после.txt",
    };
    std::string list;
    for (const std::string& line : lines)
        list += line + "\r\n";
    writeBytes("Murvik.txt", list);
    auto hex = [](const std::string& bytes) {
        std::string out;
        for (const unsigned char c : bytes)
            out += "0123456789abcdef"[c >> 4], out += "0123456789abcdef"[c & 15];
        return out;
    };
    auto moved = [&](int index, const std::string& to) {
        return std::to_string(index) + "\tMOVED\t200\t" + hex(lines[index]) + '\t' + to + '\t' +
               to + '\n';
    };
    const std::string ok = "http://" + kHost + "/ok";
    writeBytes("Murvik.check",
               "limvar check 1\n" + moved(0, ok + "\x1A") +
                   moved(1, ok + "\rhttp://" + kHost + "/split") + moved(2, "javascript:alert(1)") +
                   moved(3, ok + "?" + std::string(9000, 'a')) + moved(4, ok) + "not\ta record\n");
    Program program({"check", "--resume", "--apply-moved"});
    EXPECT_EQ(program.finish(), 1) << program.output();
    // The report, up to its summary ("replaced 1 ..." after it reads as a row).
    const auto rows = reportRows(program.output().substr(0, program.output().find(" links: ")));
    for (long long line = 1; line <= 4; ++line)
        EXPECT_EQ(rows.count(line) ? rows.at(line).status : "", "GONE") << program.output();
    EXPECT_NE(program.output().find("5 records of Murvik.check ignored"), std::string::npos)
        << program.output();
    std::string after = list;
    after.replace(after.find(lines[4]), lines[4].find(' '), ok);
    EXPECT_EQ(readBytes("Murvik.txt"), after) << program.output();
}

TEST_F(ProgramCheck, ListWritesTheLinesThatAreNotOkOnce) {
    const std::string gone = "http://" + kHost + "/status/410 ушла";
    const std::string ok = "http://" + kHost + "/ok хорошая";
    const std::string dns = "www.nowhere.invalid";
    writeBytes("Murvik.txt", ok + "\r\n" + gone + "\r\nmailto:x@y.org\r\n" + dns + "\r\n");
    Program program({"check", "--list", "dead"});
    EXPECT_EQ(program.finish(), 1) << program.output();
    EXPECT_EQ(readBytes("dead/Murvik.txt"), gone + "\r\n" + dns + "\r\n");
    // A list standing there is never replaced.
    Program again({"check", "--list", "dead"});
    EXPECT_EQ(again.finish(), 2) << again.output();
    EXPECT_EQ(readBytes("dead/Murvik.txt"), gone + "\r\n" + dns + "\r\n");
}

// A --list that cannot be written is refused before the first request.
struct RefusedList {
    const char* name;
    const char* folder;
};

class RefusedListFolder : public ServersTest, public testing::WithParamInterface<RefusedList> {};

TEST_P(RefusedListFolder, BeforeAnyLinkIsAsked) {
    const std::string list = "http://" + kHost + "/slow/100 медленная\r\n";
    writeBytes("Murvik.txt", list);
    writeBytes("file.txt", "a file\r\n");
    std::filesystem::create_directory("full");
    writeBytes("full/Murvik.txt", "a list\r\n");
    Program program({"check", "--list", GetParam().folder});
    EXPECT_EQ(program.finish(), 2) << program.output();
    EXPECT_EQ(program.output(), "");
    EXPECT_EQ(slowAsked(), 0);
    EXPECT_EQ(readBytes("Murvik.txt"), list);
    EXPECT_EQ(readBytes("full/Murvik.txt"), "a list\r\n");
}

INSTANTIATE_TEST_SUITE_P(Check, RefusedListFolder,
                         testing::Values(RefusedList{"the_lists_own_folder", "."},
                                         RefusedList{"a_folder_with_a_list", "full"},
                                         RefusedList{"a_file", "file.txt"},
                                         RefusedList{"below_a_file", "file.txt/dead"}),
                         CaseByName{});

TEST_F(ProgramCheck, EveryLinkOkIsExitStatusZero) {
    writeBytes("Murvik.txt", "http://" + kHost + "/ok\r\nC:\\local.txt\r\n");
    Program program({"check"});
    EXPECT_EQ(program.finish(), 0) << program.output();
}

} // namespace
