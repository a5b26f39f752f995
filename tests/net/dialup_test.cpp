// Hanging up: the calls made into the dial-up library, what comes back, the
// wait after a hang-up, and the library freed on every path; then the
// project's own library over a stand-in pppd (Linux).
#include "net/dialup.h"
#include "net/ras_calls.h"
#include "platform/process/program_folder.h"
#include "platform/system/dial_up_library.h"
#include "platform/system/dynamic_library.h"
#include "tests/support/case_name.h"
#include "tests/support/program_fakes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#ifdef _WIN32
#include "platform/system/wide_text_win32.h"

#include <ras.h> // the system's entry layout, which the fake library takes
#else
#include "tests/support/stand_in_pppd.h"

#include <csignal>
#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace limvar;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

#ifdef _WIN32
// Finds a module that is already loaded, without loading it.
bool isLoaded(const std::string& path) {
    return GetModuleHandleW(widen(path).c_str()) != nullptr;
}

// The fake libraries lie beside the test program.
std::string besideTheTest(const char* name) {
    return programFolder() + "\\" + name;
}
#define FAKE_RAS besideTheTest("fake_ras.dll")
#define FAKE_RAS_NO_ENUM besideTheTest("fake_ras_no_enum.dll")
#define FAKE_RAS_NO_HANGUP besideTheTest("fake_ras_no_hangup.dll")
constexpr const char* kMissingLibrary = "C:\\nonexistent\\rasapi32.dll";
// The entry as the system's header lays it out, and a handle that needs all
// 64 bits.
constexpr std::size_t kSystemEntrySize = sizeof(RASCONNA);
// The line the fake library logs for the hang-up, carrying the handle it reported.
constexpr const char* kHangUpCall = "hangup 20014547603456\n";
#else
bool isLoaded(const std::string& path) {
    // RTLD_NOLOAD only finds a library that is already loaded. The reference it adds is dropped at
    // once, so the check leaves the load count as it was.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}

constexpr const char* kMissingLibrary = "/nonexistent/librasapi32.so";
// One entry, the 32 bytes the PppLibrary tests also expect for dwSize and size.
constexpr std::size_t kSystemEntrySize = 32;
constexpr const char* kHangUpCall = "hangup 4096\n";
#endif

// What the wait after a hang-up saw.
struct Waits {
    // The length of each wait, in call order.
    std::vector<int> milliseconds;
    // The calls log as it stood at the last wait, to show what came before the wait.
    std::string callsSoFar;
    // Whether the library was still loaded during the wait, which shows the freeing comes after
    // it.
    bool libraryLoaded = false;
};

// Builds a setup whose wait records into waits instead of sleeping. The library checked is the
// last candidate, and an empty log name skips reading the log. The lambda holds waits by
// reference, so waits must outlive every call of the setup's wait.
DialUpSetup recordingSetup(std::vector<std::string> libraries, Waits& waits,
                           const std::string& log = {}) {
    const std::string library = libraries.empty() ? std::string() : libraries.back();
    return {std::move(libraries), [&waits, log, library](int ms) {
                waits.milliseconds.push_back(ms);
                waits.callsSoFar = log.empty() ? std::string() : readBytes(log);
                waits.libraryLoaded = isLoaded(library);
            }};
}

// The fake's enumeration line: the entry size set in dwSize, the buffer size passed and whether
// the buffer was zeroed. Both sizes equal one entry, so the caller asks for room for exactly one
// connection.
const std::string kEnumCall = "enum dwSize=" + std::to_string(kSystemEntrySize) +
                              " size=" + std::to_string(kSystemEntrySize) + " zeroed=yes\n";

struct HangUpCase {
    const char* name;
    std::string library;
    const char* script;
    std::string calls; // the lines the library recorded, in order
    // What hangUpWith must return.
    bool hungUp;
};

// Shows only the case name in test output.
void PrintTo(const HangUpCase& c, std::ostream* os) {
    *os << c.name;
}

} // namespace

class HangUp : public ::testing::TestWithParam<HangUpCase> {
protected:
    TempDir dir;
    // The order of the members matters: dir exists before log takes its path, and log is set
    // before logEnv passes it on.
    std::string log = (dir.path() / "calls").string();
    ScopedEnv logEnv{"FAKE_RAS_LOG", log};
};

TEST_P(HangUp, CallsResultWaitAndFreeing) {
    const HangUpCase& c = GetParam();
    // The script tells the fake library how many connections to report and which codes its
    // enumeration or hang-up returns.
    ScopedEnv script("FAKE_RAS_SCRIPT", std::string(c.script));
    Waits waits;
    EXPECT_EQ(hangUpWith(recordingSetup({c.library}, waits, log)), c.hungUp);
    EXPECT_EQ(readBytes(log), c.calls);
    // The library is unloaded again on every path.
    EXPECT_FALSE(isLoaded(c.library));
    if (c.hungUp) {
        // One wait of three seconds, after the hang-up, before the library
        // was freed.
        EXPECT_THAT(waits.milliseconds, ElementsAre(3000));
        // At the wait, the log already held load, the enumeration and the hang-up, but no free
        // yet.
        EXPECT_EQ(waits.callsSoFar, std::string("load\n") + kEnumCall + kHangUpCall);
        EXPECT_TRUE(waits.libraryLoaded);
    } else {
        // A hang-up that fails or is never tried never waits.
        EXPECT_THAT(waits.milliseconds, IsEmpty());
    }
}

// A missing library logs nothing. A missing function loads and frees without calling anything. An
// enumeration error, or zero or two connections, enumerates and frees with no hang-up. A failing
// hang-up is tried but returns false.
INSTANTIATE_TEST_SUITE_P(
    FakeLibrary, HangUp,
    ::testing::Values(
        HangUpCase{"NoLibrary", kMissingLibrary, "connections=1", "", false},
        HangUpCase{"NoEnumerationFunction", FAKE_RAS_NO_ENUM, "connections=1", "load\nfree\n",
                   false},
        HangUpCase{"NoHangUpFunction", FAKE_RAS_NO_HANGUP, "connections=1", "load\nfree\n", false},
        HangUpCase{"EnumerationError", FAKE_RAS, "connections=1 enum=632",
                   std::string("load\n") + kEnumCall + "free\n", false},
        HangUpCase{"NoConnection", FAKE_RAS, "connections=0",
                   std::string("load\n") + kEnumCall + "free\n", false},
        HangUpCase{"OneConnection", FAKE_RAS, "connections=1",
                   std::string("load\n") + kEnumCall + kHangUpCall + "free\n", true},
        HangUpCase{"TwoConnections", FAKE_RAS, "connections=2",
                   std::string("load\n") + kEnumCall + "free\n", false},
        HangUpCase{"HangUpFails", FAKE_RAS, "connections=1 hangup=6",
                   std::string("load\n") + kEnumCall + kHangUpCall + "free\n", false}),
    CaseByName{});

TEST_F(HangUp, TheFirstLibraryThatLoadsIsUsed) {
    ScopedEnv script("FAKE_RAS_SCRIPT", std::string("connections=1"));
    Waits waits;
    // The missing first candidate is passed over, and the second does the whole hang-up.
    EXPECT_TRUE(hangUpWith(recordingSetup({kMissingLibrary, FAKE_RAS}, waits, log)));
    EXPECT_EQ(readBytes(log), std::string("load\n") + kEnumCall + kHangUpCall + "free\n");
}

#ifdef _WIN32
TEST(SystemDialUp, TheSystemFoldersLibraryOnly) {
    wchar_t folder[MAX_PATH];
    // A return of 0 means the folder could not be read, so the expected path could not be built.
    UINT n = GetSystemDirectoryW(folder, MAX_PATH);
    ASSERT_GT(n, 0u);
    // The only candidate is the system folder's library, by full path.
    EXPECT_THAT(dialUpLibraryCandidates(), ElementsAre(narrow(folder) + "\\rasapi32.dll"));
    // The default setup comes with a wait function.
    EXPECT_TRUE(systemDialUp().wait);
}
#else
TEST(SystemDialUp, TheLibraryBesideTheProgramThenInItsInstalledFolderByFullPath) {
    DialUpSetup setup = systemDialUp();
    // The candidates are full paths: beside the program first, then under ../lib/limvar from it.
    EXPECT_THAT(setup.libraries, ElementsAre(programFolder() + "/librasapi32.so",
                                             programFolder() + "/../lib/limvar/librasapi32.so"));
    EXPECT_TRUE(setup.wait);
    // The candidate list and the default setup agree.
    EXPECT_THAT(dialUpLibraryCandidates(), ::testing::ContainerEq(setup.libraries));
}

TEST(SystemDialUp, ABareNameLoadsNothing) {
    // DynamicLibrary loads nothing for a name without a folder, even one the system loader could
    // find, and it loads a full path.
    EXPECT_FALSE(DynamicLibrary("libc.so.6").loaded());
    EXPECT_TRUE(DynamicLibrary(FAKE_RAS).loaded());
}

// The loader reads LD_LIBRARY_PATH when a program starts, so the case is
// run in a copy of this test program started with an empty element in it,
// in a folder where a dial-up library is planted.
TEST(SystemDialUp, APlantedLibraryIsNeverLoadedThroughAnEmptyLibraryPathElement) {
    TempDir dir;
    // Planted in the current folder, where the child starts and where its logs land.
    std::filesystem::copy_file(FAKE_RAS, "librasapi32.so");
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    // An empty element in LD_LIBRARY_PATH makes the loader search the current folder. The marker
    // lets the child test run, and the script reports one connection.
    std::vector<std::string> environment = {"LD_LIBRARY_PATH=:", "LIMVAR_PLANTED_LIBRARY_CHILD=1",
                                            "FAKE_RAS_SCRIPT=connections=1"};
    // Only the sanitizer settings are carried over from the parent's environment.
    for (const char* kept : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"})
        if (const char* value = std::getenv(kept))
            environment.push_back(std::string(kept) + "=" + value);
    // The pointers point into environment's strings, which must stay unchanged until execle.
    std::vector<char*> envp;
    for (std::string& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Runs only the child's test, with exactly the environment built above.
        execle(self.c_str(), self.c_str(), "--gtest_filter=PlantedLibraryChild.*", nullptr,
               envp.data());
        // If exec fails, _exit leaves the forked copy without running the parent's cleanup, and
        // 127 reports the failure.
        _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The child must end normally with status 0, which means its test passed.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The fake would have written this file had the program's own hang-up loaded the planted
    // library.
    EXPECT_FALSE(std::filesystem::exists("through-the-program"))
        << readBytes("through-the-program");
    // The bare dlopen did load the planted copy (load, then free at dlclose), so the empty element
    // really does reach the current folder in the child.
    EXPECT_EQ(readBytes("through-a-bare-name"), "load\nfree\n")
        << "the loader of that copy would have taken the planted library";
}

// The copy's part: a hang-up with the program's own candidates, then, to
// show that the fault is real there, a plain dlopen by bare name.
TEST(PlantedLibraryChild, HangUpThenBareName) {
    // Skipped unless the parent test started this run.
    if (!std::getenv("LIMVAR_PLANTED_LIBRARY_CHILD"))
        GTEST_SKIP() << "run by APlantedLibraryIsNeverLoadedThroughAnEmptyLibraryPathElement";
    // Separate logs tell the program's path apart from the bare-name dlopen.
    setenv("FAKE_RAS_LOG", "through-the-program", 1);
    setDialUpSetup(std::nullopt);
    DialUpSetup setup = systemDialUp();
    // No real three-second sleep in the child.
    setup.wait = [](int) {};
    hangUpWith(setup);
    setenv("FAKE_RAS_LOG", "through-a-bare-name", 1);
    void* handle = dlopen("librasapi32.so", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr);
    dlclose(handle);
}

// The project's own library, over pid files in a run directory the test
// chooses.
class PppLibrary : public ::testing::Test {
protected:
    // The return code, size and count as the call leaves them, and the entries it filled.
    struct Enumerated {
        std::uint32_t result;
        std::uint32_t size;
        std::uint32_t count;
        std::vector<ras::ConnectionEntry> entries;
    };

    // Calls the enumeration with room for room entries, which needs room of at least 1. The first
    // entry's dwSize gives the entry size, and size gives the buffer in bytes. count starts at 99,
    // so a call that leaves it alone stands out. At most min(count, room) entries are kept.
    Enumerated enumerate(std::size_t room, std::uint32_t entrySize = ras::kEntrySize) {
        auto call =
            reinterpret_cast<ras::EnumConnections>(library.symbol(ras::kEnumConnectionsName));
        std::vector<ras::ConnectionEntry> entries(room);
        entries[0].dwSize = entrySize;
        std::uint32_t size = static_cast<std::uint32_t>(room * sizeof(ras::ConnectionEntry));
        std::uint32_t count = 99;
        std::uint32_t result = call(entries.data(), &size, &count);
        entries.resize(std::min<std::size_t>(count, room));
        return {result, size, count, entries};
    }

    std::uint32_t hangUpCall(std::uint32_t handle) {
        return reinterpret_cast<ras::HangUp>(library.symbol(ras::kHangUpName))(handle);
    }

    // Goes through hangUpWith with the project's library as the only candidate.
    bool hangUp(Waits& waits) { return hangUpWith(recordingSetup({RASAPI32}, waits)); }

    TempDir dir;
    std::filesystem::path run = dir.path() / "run";
    std::filesystem::path programs = dir.path() / "programs";
    // The library looks for pid files in this folder, which no test has created at the start.
    ScopedEnv runEnv{"LIMVAR_PPP_RUN_DIR", run.string()};
    // Declared after runEnv, so the variable is already set when the library loads.
    DynamicLibrary library{RASAPI32};
};

TEST_F(PppLibrary, ExportsTheTwoCalls) {
    ASSERT_TRUE(library.loaded());
    EXPECT_TRUE(library.symbol("RasEnumConnectionsA"));
    EXPECT_TRUE(library.symbol("RasHangUpA"));
}

TEST_F(PppLibrary, ARunningPppdIsOneConnectionAndHangingUpEndsIt) {
    StandInProcess pppd(programs, "pppd");
    pppd.writePidFile(run / "ppp0.pid");
    Enumerated e = enumerate(1);
    EXPECT_EQ(e.result, 0u);
    EXPECT_EQ(e.count, 1u);
    // size reports the bytes filled: one 32-byte entry.
    EXPECT_EQ(e.size, 32u);
    ASSERT_EQ(e.entries.size(), 1u);
    EXPECT_EQ(e.entries[0].dwSize, 32u);
    // The handle is the pppd's pid.
    EXPECT_EQ(e.entries[0].hrasconn, static_cast<std::uint32_t>(pppd.pid()));
    // The name is the pid file's name without .pid.
    EXPECT_STREQ(e.entries[0].szEntryName, "ppp0");

    Waits waits;
    EXPECT_TRUE(hangUp(waits));
    // Hanging up sends SIGTERM to the pppd.
    EXPECT_EQ(pppd.endingSignal(), SIGTERM);
    EXPECT_THAT(waits.milliseconds, ElementsAre(3000));
    // Ended, it is no connection any more.
    EXPECT_EQ(enumerate(1).count, 0u);
}

TEST_F(PppLibrary, NoPidFilesNoConnection) {
    Enumerated e = enumerate(1); // the run directory does not even exist
    EXPECT_EQ(e.result, 0u);
    EXPECT_EQ(e.count, 0u);
    // With nothing found, no bytes are reported.
    EXPECT_EQ(e.size, 0u);
    // An empty ppp subfolder adds no links.
    std::filesystem::create_directories(run / "ppp");
    EXPECT_EQ(enumerate(1).count, 0u);
    Waits waits;
    EXPECT_FALSE(hangUp(waits));
    EXPECT_THAT(waits.milliseconds, IsEmpty());
}

TEST_F(PppLibrary, StaleAndForeignPidFilesAreNoLinks) {
    StandInProcess other(programs, "sleep"); // alive, but no pppd
    other.writePidFile(run / "ppp0.pid");
    pid_t ended;
    {
        StandInProcess gone(programs, "pppd");
        ended = gone.pid();
    }
    // The pid of a pppd that has already ended.
    std::ofstream(run / "ppp1.pid") << ended << '\n';
    std::ofstream(run / "ppp2.pid") << "not a number\n";
    std::ofstream(run / "ppp3.pid") << "";
    EXPECT_EQ(enumerate(1).count, 0u);
    Waits waits;
    EXPECT_FALSE(hangUp(waits));
    // A live process that is not a pppd is not ended by its pid, and handle 0 fails too.
    EXPECT_NE(hangUpCall(static_cast<std::uint32_t>(other.pid())), 0u);
    EXPECT_NE(hangUpCall(0), 0u);
    EXPECT_TRUE(other.running());
}

TEST_F(PppLibrary, TwoLinksNeedTwoEntriesAndEndNothing) {
    StandInProcess first(programs, "pppd");
    StandInProcess second(programs, "pppd");
    second.writePidFile(run / "ppp1.pid");
    first.writePidFile(run / "ppp0.pid");
    Enumerated small = enumerate(1);
    // With room for one entry and two links, the call reports the count and the 64 bytes it would
    // need.
    EXPECT_EQ(small.result, ras::kBufferTooSmall);
    EXPECT_EQ(small.count, 2u);
    EXPECT_EQ(small.size, 64u);
    Enumerated both = enumerate(2);
    EXPECT_EQ(both.result, 0u);
    ASSERT_EQ(both.entries.size(), 2u);
    // ppp0 comes first even though its file was written last.
    EXPECT_STREQ(both.entries[0].szEntryName, "ppp0");
    EXPECT_EQ(both.entries[0].hrasconn, static_cast<std::uint32_t>(first.pid()));
    EXPECT_STREQ(both.entries[1].szEntryName, "ppp1");
    EXPECT_EQ(both.entries[1].hrasconn, static_cast<std::uint32_t>(second.pid()));

    Waits waits;
    // With two links the hang-up refuses and ends neither.
    EXPECT_FALSE(hangUp(waits));
    EXPECT_TRUE(first.running());
    EXPECT_TRUE(second.running());
}

TEST_F(PppLibrary, LinkNamePidFilesInThePppFolderNameTheirInterface) {
    StandInProcess pppd(programs, "pppd");
    // A pid file in run/ppp, written with ppp3 as further content, names the interface.
    pppd.writePidFile(run / "ppp" / "ppp-work.pid", "ppp3\n");
    pppd.writePidFile(run / "ppp3.pid"); // the same pppd under its interface
    Enumerated e = enumerate(2);
    EXPECT_EQ(e.result, 0u);
    // The same pppd under two pid files is a single entry.
    ASSERT_EQ(e.entries.size(), 1u);
    EXPECT_STREQ(e.entries[0].szEntryName, "ppp3");
    EXPECT_EQ(hangUpCall(e.entries[0].hrasconn), 0u);
    EXPECT_EQ(pppd.endingSignal(), SIGTERM);
}

TEST_F(PppLibrary, AnEntryOfAnotherSizeIsRefused) {
    StandInProcess pppd(programs, "pppd");
    pppd.writePidFile(run / "ppp0.pid");
    // A dwSize of 28 is refused with kInvalidSize, and the pppd keeps running.
    EXPECT_EQ(enumerate(1, 28).result, ras::kInvalidSize);
    EXPECT_TRUE(pppd.running());
}
#endif
