// Finding and starting companion programs, the same on every side: the
// current directory in any case, the program's own folder, then PATH; each
// argument arrives as it was given, never through a shell. The program
// started is a real one that records how it was started.
#include "platform/process/process.h"
#include "platform/process/program_folder.h"
#include "platform/process/program_start.h"
#include "platform/process/search_path.h"
#include "tests/support/case_name.h"
#include "tests/support/program_fakes.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace limvar;

namespace {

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

    TempDir dir;
    std::filesystem::path record = dir.path() / "started";
    std::filesystem::path bin = dir.path() / "bin";
    ScopedEnv path{"PATH", fsName(bin)};
    ScopedEnv recordTo{"LIMVAR_TEST_RECORD", fsName(record)};

    void SetUp() override { std::filesystem::create_directory(bin); }
};

TEST_F(StartRecorded, FoundInTheCurrentDirectoryInAnyCaseAndStartedWithNoArguments) {
    placeRecorder("ZELT.EXE");
    EXPECT_EQ(findProgram("zelt.exe"), full("ZELT.EXE"));
    EXPECT_TRUE(startProgram("zelt.exe"));
    EXPECT_EQ(started(), full("ZELT.EXE") + "\n");
}

TEST_F(StartRecorded, TheCurrentDirectoryComesBeforePath) {
    placeRecorder("Welda.exe");
    placeRecorder(bin / "Welda.exe");
    EXPECT_EQ(findProgram("Welda.exe"), full("Welda.exe"));
}

TEST_F(StartRecorded, TheProgramsOwnFolderComesBeforePath) {
    const std::string name = "limvar-probe-" + std::to_string(std::random_device{}()) + ".exe";
    const std::filesystem::path own = fsPath(programFolder()) / name;
    placeRecorder(bin / name);
    EXPECT_EQ(findProgram(name), fsName(bin / name));
    placeRecorder(own);
    EXPECT_EQ(findProgram(name), fsName(own));
    EXPECT_TRUE(startProgram(name));
    EXPECT_EQ(started(), fsName(own) + "\n");
    // Windows keeps the file of a program that runs: the recorder may still
    // be ending after its record is there, so the copy goes once it can.
    std::error_code busy;
    for (int tries = 0; !std::filesystem::remove(own, busy) && busy && tries < 1000; ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(std::filesystem::exists(own)) << busy.message();
}

TEST_F(StartRecorded, NothingFoundNothingStarted) {
    EXPECT_EQ(findProgram("Welda.exe"), "");
    EXPECT_FALSE(startProgram("Welda.exe"));
    EXPECT_FALSE(startProgram(""));
}

struct ArgumentsCase {
    const char* name;
    std::vector<std::string> arguments;
};

void PrintTo(const ArgumentsCase& c, std::ostream* os) {
    *os << c.name;
}

class Arguments : public StartRecorded, public ::testing::WithParamInterface<ArgumentsCase> {};

TEST_P(Arguments, ArriveEachAsItWasGiven) {
    placeRecorder(bin / "Welda.exe");
    std::vector<std::string> argv{fsName(bin / "Welda.exe")};
    argv.insert(argv.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    ASSERT_TRUE(spawnDetached(argv));
    std::string expected;
    for (const std::string& a : argv)
        expected += a + "\n";
    EXPECT_EQ(started(), expected);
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
    CaseByName{});

// An element of PATH that is not absolute names a folder taken from the
// current one, where the list file and whatever a download put there live:
// a program planted there is never found through it, and the absolute
// folders after it are still searched.
struct RelativeElementCase {
    const char* name;
    std::string element;    // "DRIVE" stands for the current folder's drive ("C:")
    std::string plantedDir; // where under the current folder the program is planted
};

void PrintTo(const RelativeElementCase& c, std::ostream* os) {
    *os << c.name;
}

class RelativePathFolder : public StartRecorded,
                           public ::testing::WithParamInterface<RelativeElementCase> {
protected:
    std::string element() {
        std::string text = GetParam().element;
        if (const std::size_t at = text.find("DRIVE"); at != std::string::npos)
            text.replace(at, 5, fsName(std::filesystem::current_path().root_name()));
        return text;
    }
    void SetUp() override {
        StartRecorded::SetUp();
        std::filesystem::create_directories(GetParam().plantedDir);
        placeRecorder(std::filesystem::path(GetParam().plantedDir) / "Welda.exe");
        planted.emplace("PATH", element() + kListSeparator + fsName(bin));
    }
    std::optional<ScopedEnv> planted;
};

TEST_P(RelativePathFolder, AProgramPlantedThereIsNeitherFoundNorStarted) {
    EXPECT_EQ(findProgram("Welda.exe"), "");
    EXPECT_FALSE(startProgram("Welda.exe"));
    EXPECT_FALSE(std::filesystem::exists(record)) << "the planted program ran";
}

TEST_P(RelativePathFolder, TheAbsoluteFolderAfterItIsStillSearched) {
    placeRecorder(bin / "Welda.exe");
    EXPECT_EQ(findProgram("Welda.exe"), fsName(bin / "Welda.exe"));
    EXPECT_TRUE(startProgram("Welda.exe"));
    EXPECT_EQ(started(), fsName(bin / "Welda.exe") + "\n");
}

const RelativeElementCase kRelativeElements[] = {
    {"Relative", "rel", "rel"},
    {"DotSlash", "./rel", "rel"},
    {"Nested", "rel/sub", "rel/sub"},
    {"Parent", "rel/sub/..", "rel"},
#ifdef _WIN32
    {"Backslashes", "rel\\sub", "rel/sub"},
    {"DotBackslash", ".\\rel", "rel"},
    {"Quoted", "\"rel\"", "rel"},
    {"DriveRelative", "DRIVErel", "rel"},
#endif
};

INSTANTIATE_TEST_SUITE_P(Elements, RelativePathFolder, ::testing::ValuesIn(kRelativeElements),
                         CaseByName{});

// The folders a search list names, in order: only the absolute ones.
struct ListCase {
    const char* name;
    std::vector<std::string> elements; // "ABS" stands for an absolute folder
    std::vector<std::string> kept;
};

void PrintTo(const ListCase& c, std::ostream* os) {
    *os << c.name;
}

class SearchList : public ::testing::TestWithParam<ListCase> {
protected:
    TempDir dir;
    // The text with "ABS2" or "ABS" in it standing for two absolute folders.
    std::string absolute(std::string text) {
        if (const std::size_t at = text.find("ABS2"); at != std::string::npos)
            return text.replace(at, 4, fsName(dir.path() / "b"));
        if (const std::size_t at = text.find("ABS"); at != std::string::npos)
            return text.replace(at, 3, fsName(dir.path()));
        return text;
    }
};

TEST_P(SearchList, KeepsOnlyItsAbsoluteFolders) {
    std::string list;
    for (std::size_t i = 0; i < GetParam().elements.size(); ++i)
        list +=
            (i ? std::string(1, kListSeparator) : std::string()) + absolute(GetParam().elements[i]);
    std::vector<std::string> kept;
    for (const std::string& folder : GetParam().kept)
        kept.push_back(absolute(folder));
    EXPECT_EQ(absoluteFolders(list), kept) << list;
}

const ListCase kLists[] = {
    {"Empty", {""}, {}},
    {"EmptyElementsAroundAbsoluteOnes", {"", "ABS", "", "ABS2", ""}, {"ABS", "ABS2"}},
    {"Dot", {".", "ABS"}, {"ABS"}},
    {"DotDot", {"..", "ABS"}, {"ABS"}},
    {"RelativeFolders", {"rel", "rel/sub", "ABS"}, {"ABS"}},
    {"OrderKept", {"ABS2", "ABS"}, {"ABS2", "ABS"}},
#ifdef _WIN32
    {"DriveRelative", {"C:rel", "C:", "ABS"}, {"ABS"}},
    {"RootOfTheCurrentDrive", {"\\rel", "/rel", "ABS"}, {"ABS"}},
    {"QuotedAbsolute", {"\"ABS\"", "ABS2"}, {"ABS", "ABS2"}},
    {"ServerShare", {"\\\\server\\share", "ABS"}, {"\\\\server\\share", "ABS"}},
#endif
};

INSTANTIATE_TEST_SUITE_P(Lists, SearchList, ::testing::ValuesIn(kLists), CaseByName{});

} // namespace
