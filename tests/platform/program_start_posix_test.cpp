// Starting companion programs where only POSIX has it: the execute bit,
// scripts no shell may run, Windows programs through wine, and the
// colon-separated search lists handed to a started program.
#include "launch/launchers.h"
#include "platform/process/program_folder.h"
#include "platform/process/program_start.h"
#include "tests/support/case_name.h"
#include "tests/support/program_fakes.h"

#include <gtest/gtest.h>
#include <unistd.h>

using namespace limvar;

class ProgramStart : public ::testing::Test {
protected:
    // The record a started script leaves: the path it was started by and
    // its arguments, one a line.
    std::optional<std::string> started() { return waitForFile(record); }

    TempDir dir;
    std::filesystem::path record = dir.path() / "started";
    std::filesystem::path bin = dir.path() / "bin";
    ScopedEnv path{"PATH", bin.string()};

    void SetUp() override { std::filesystem::create_directory(bin); }
};

TEST_F(ProgramStart, FoldersAndFilesThatCannotRunAreSkipped) {
    std::filesystem::create_directory("Welda.exe");
    writeBytes("welda.EXE", "not a program\n"); // not executable
    writeRecorder(bin / "Welda.exe", record);
    EXPECT_EQ(findProgram("Welda.exe"), (bin / "Welda.exe").string());
    EXPECT_TRUE(startProgram("Welda.exe"));
    EXPECT_EQ(started(), (bin / "Welda.exe").string() + "\n");
}

TEST_F(ProgramStart, AFileThatIsNoProgramIsNotHandedToAShell) {
    // Executable, but without "#!": only a shell would run these lines.
    writeExecutable("Welda.exe", "echo ran > '" + record.string() + "'\n");
    EXPECT_FALSE(startProgram("Welda.exe"));
    EXPECT_TRUE(staysAbsent(record));
}

TEST_F(ProgramStart, AWindowsProgramRunsThroughWineFromPath) {
    writeExecutable("Welda.exe", std::string("MZ\x90\0\3\0\0\0", 8));
    writeRecorder(bin / "wine", record);
    EXPECT_TRUE(startProgram("Welda.exe"));
    EXPECT_EQ(started(),
              (bin / "wine").string() + "\n" + (dir.path() / "Welda.exe").string() + "\n");
}

TEST_F(ProgramStart, AWindowsProgramWithoutWineIsNotStarted) {
    writeExecutable("Welda.exe", std::string("MZ\x90\0\3\0\0\0", 8));
    writeRecorder("wine", record); // the current directory is not where wine is looked for
    EXPECT_FALSE(startProgram("Welda.exe"));
    EXPECT_TRUE(staysAbsent(record));
}

// An empty element of PATH, ".", or a relative folder means the current
// folder (or one below it): a program planted there never starts through
// one, be it the opener, wine or a companion's search.
struct RelativePathCase {
    const char* name;
    std::string path; // "BIN" stands for the test's bin folder
};

void PrintTo(const RelativePathCase& c, std::ostream* os) {
    *os << c.name;
}

class RelativePathElement : public ProgramStart,
                            public ::testing::WithParamInterface<RelativePathCase> {
protected:
    void SetUp() override {
        ProgramStart::SetUp();
        std::string value = GetParam().path;
        value.replace(value.find("BIN"), 3, bin.string());
        planted.emplace("PATH", value);
        std::filesystem::create_directory("rel");
    }
    std::optional<ScopedEnv> planted;
};

TEST_P(RelativePathElement, TheOpenerIsNeverStartedFromTheCurrentFolder) {
    writeRecorder("xdg-open", record);
    writeRecorder("rel/xdg-open", record);
    limvar::openAddress("http://example.org/");
    EXPECT_TRUE(staysAbsent(record));
}

TEST_P(RelativePathElement, WineIsNeverTakenFromTheCurrentFolder) {
    writeExecutable("Welda.exe", std::string("MZ\x90\0\3\0\0\0", 8));
    writeRecorder("wine", record);
    writeRecorder("rel/wine", record);
    EXPECT_FALSE(startProgram("Welda.exe"));
    EXPECT_TRUE(staysAbsent(record));
}

TEST_P(RelativePathElement, AProgramOnPathIsFoundInItsAbsoluteFolder) {
    writeRecorder("rel/Welda.exe", record);
    writeRecorder(bin / "Welda.exe", record);
    EXPECT_EQ(findProgram("Welda.exe"), (bin / "Welda.exe").string());
    EXPECT_TRUE(startProgram("Welda.exe"));
    EXPECT_EQ(started(), (bin / "Welda.exe").string() + "\n");
}

INSTANTIATE_TEST_SUITE_P(Paths, RelativePathElement,
                         ::testing::Values(RelativePathCase{"EmptyFirst", ":BIN"},
                                           RelativePathCase{"EmptyLast", "BIN:"},
                                           RelativePathCase{"EmptyBetween", "/nonexistent::BIN"},
                                           RelativePathCase{"Dot", ".:BIN"},
                                           RelativePathCase{"Relative", "rel:BIN"}),
                         CaseByName{});

// What a started program is given: the search lists without the elements
// that would lead it to the current folder.
struct ChildListsCase {
    const char* name;
    std::string path; // "BIN" stands for the test's bin folder
    std::optional<std::string> libraryPath;
    std::string seen; // what the program saw, "BIN" again for the bin folder
};

void PrintTo(const ChildListsCase& c, std::ostream* os) {
    *os << c.name;
}

class ChildSearchLists : public ProgramStart, public ::testing::WithParamInterface<ChildListsCase> {
protected:
    std::string withBin(std::string text) {
        for (std::size_t at; (at = text.find("BIN")) != std::string::npos;)
            text.replace(at, 3, bin.string());
        return text;
    }
};

TEST_P(ChildSearchLists, HoldOnlyAbsoluteFolders) {
    ScopedEnv searched{"PATH", withBin(GetParam().path)};
    ScopedEnv libraries{"LD_LIBRARY_PATH", GetParam().libraryPath};
    const std::string part = record.string() + ".part";
    writeExecutable(bin / "Welda.exe", "#!/bin/sh\nprintf '%s\\n' \"PATH=$PATH\" "
                                       "\"LD_LIBRARY_PATH=${LD_LIBRARY_PATH-unset}\" > '" +
                                           part + "' && /bin/mv '" + part + "' '" +
                                           record.string() + "'\n");
    EXPECT_TRUE(startProgram("Welda.exe"));
    EXPECT_EQ(started(), withBin(GetParam().seen));
}

INSTANTIATE_TEST_SUITE_P(
    Lists, ChildSearchLists,
    ::testing::Values(
        ChildListsCase{"RelativeElementsGo", ":BIN::.:rel:/usr/bin", ":/usr/lib::lib:.",
                       "PATH=BIN:/usr/bin\nLD_LIBRARY_PATH=/usr/lib\n"},
        ChildListsCase{"NothingLeftIsNotPassedOn", "BIN", "::.",
                       "PATH=BIN\nLD_LIBRARY_PATH=unset\n"},
        ChildListsCase{"UnsetStaysUnset", "BIN", std::nullopt, "PATH=BIN\nLD_LIBRARY_PATH=unset\n"},
        ChildListsCase{"AbsoluteListsStayWhole", "BIN:/usr/bin", "/usr/lib:/lib",
                       "PATH=BIN:/usr/bin\nLD_LIBRARY_PATH=/usr/lib:/lib\n"}),
    CaseByName{});
