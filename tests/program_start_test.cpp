// Finding and starting companion programs, the same on every side: the
// current directory in any case, the program's own folder, then PATH; each
// argument arrives as it was given, never through a shell. The program
// started is a real one that records how it was started.
#include "platform/process.h"
#include "platform/program_folder.h"
#include "platform/program_start.h"
#include "tests/program_fakes.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

using namespace limvar;

namespace {

// Each test gets a fresh TempDir, a PATH that names only its bin folder, and a record path passed
// to the recorder through LIMVAR_TEST_RECORD. A search can therefore find only the copies the test
// places.
class StartRecorded : public ::testing::Test {
protected:
    // What the started program recorded: the path it was started by and
    // its arguments, one a line.
    std::optional<std::string> started() { return waitForFile(record); }
    // The recording program under this name.
    void placeRecorder(const std::filesystem::path& at) {
        std::filesystem::copy_file(LIMVAR_RECORDING_PROGRAM, at,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    std::string full(const std::string& name) { return fsName(dir.path() / name); }

    // Members are initialised in declaration order, so dir must stay above record, bin and the two
    // ScopedEnv members, which all read dir.path().
    TempDir dir;
    std::filesystem::path record = dir.path() / "started";
    std::filesystem::path bin = dir.path() / "bin";
    ScopedEnv path{"PATH", fsName(bin)};
    ScopedEnv recordTo{"LIMVAR_TEST_RECORD", fsName(record)};

    // PATH already names bin, but the folder is created only here, before any test copies a
    // recorder into it.
    void SetUp() override { std::filesystem::create_directory(bin); }
};

TEST_F(StartRecorded, FoundInTheCurrentDirectoryInAnyCaseAndStartedWithNoArguments) {
    placeRecorder("ZELT.EXE");
    // A lowercase name finds the uppercase file, and the result is the file's full path with its
    // own spelling.
    EXPECT_EQ(findProgram("zelt.exe"), full("ZELT.EXE"));
    EXPECT_TRUE(startProgram("zelt.exe"));
    // A start with no arguments leaves one recorded line, the path alone.
    EXPECT_EQ(started(), full("ZELT.EXE") + "\n");
}

TEST_F(StartRecorded, TheCurrentDirectoryComesBeforePath) {
    placeRecorder("Welda.exe");
    placeRecorder(bin / "Welda.exe");
    // Both copies exist, and the copy in the current directory wins.
    EXPECT_EQ(findProgram("Welda.exe"), full("Welda.exe"));
}

TEST_F(StartRecorded, TheProgramsOwnFolderComesBeforePath) {
    // A random name keeps the probe from clashing with files already in the program's folder,
    // which lies outside the TempDir.
    const std::string name = "limvar-probe-" + std::to_string(std::random_device{}()) + ".exe";
    const std::filesystem::path own = fsPath(programFolder()) / name;
    placeRecorder(bin / name);
    // At first only bin holds the program, so the search finds it through PATH. Once a copy sits
    // in the program's own folder, that copy is found instead.
    EXPECT_EQ(findProgram(name), fsName(bin / name));
    placeRecorder(own);
    EXPECT_EQ(findProgram(name), fsName(own));
    EXPECT_TRUE(startProgram(name));
    EXPECT_EQ(started(), fsName(own) + "\n");
    // The copy must be removed here, because the program's folder is not cleaned up with dir.
    std::filesystem::remove(own);
}

TEST_F(StartRecorded, NothingFoundNothingStarted) {
    EXPECT_EQ(findProgram("Welda.exe"), "");
    EXPECT_FALSE(startProgram("Welda.exe"));
    // An empty name starts nothing either.
    EXPECT_FALSE(startProgram(""));
}

struct ArgumentsCase {
    const char* name;
    std::vector<std::string> arguments;
};

// gtest prints only the case name, not the bytes of every argument.
void PrintTo(const ArgumentsCase& c, std::ostream* os) {
    *os << c.name;
}

class Arguments : public StartRecorded, public ::testing::WithParamInterface<ArgumentsCase> {};

TEST_P(Arguments, ArriveEachAsItWasGiven) {
    placeRecorder(bin / "Welda.exe");
    // The first element is a full path, so spawnDetached is given a program already found.
    std::vector<std::string> argv{fsName(bin / "Welda.exe")};
    argv.insert(argv.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    ASSERT_TRUE(spawnDetached(argv));
    // For example, the Plain case expects the path, then "one", then "two", each followed by a
    // newline.
    std::string expected;
    for (const std::string& a : argv)
        expected += a + "\n";
    EXPECT_EQ(started(), expected);
    // The file "pwned" would appear in the current directory only if a shell had run one of the
    // touch arguments.
    EXPECT_FALSE(std::filesystem::exists("pwned")) << "a shell ran an argument";
}

INSTANTIATE_TEST_SUITE_P(
    Quoting, Arguments,
    ::testing::Values(ArgumentsCase{"Plain", {"one", "two"}},
                      ArgumentsCase{"Spaces", {"two words", " leading", "trailing "}},
                      ArgumentsCase{"Empty", {"", "after an empty one", ""}},
                      ArgumentsCase{"Quotes", {"say \"hi\"", "\"", "it's"}},
                      ArgumentsCase{"BackslashesBeforeAQuote", {"a\\\"b", "a\\\\\"b c"}},
                      ArgumentsCase{"TrailingBackslashes", {"ends\\", "ends in space \\\\"}},
                      ArgumentsCase{"TabsAndCyrillic", {"tab\there", "путь и имя"}},
                      ArgumentsCase{"NoShell",
                                    {"$(touch pwned)", "`touch pwned`", "a; touch pwned", "%PATH%",
                                     "a & touch pwned | b > c"}}),
    [](const auto& info) { return info.param.name; });

} // namespace
