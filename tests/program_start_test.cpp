// Finding and starting companion programs: the current directory in any
// case, the program's own folder, then PATH; Windows programs through wine;
// never through a shell.
#include "platform/program_folder.h"
#include "platform/program_start.h"
#include "tests/program_fakes.h"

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

TEST_F(ProgramStart, FoundInTheCurrentDirectoryInAnyCaseAndStartedWithNoArguments) {
    writeRecorder("ZELT.EXE", record);
    const std::string full = (dir.path() / "ZELT.EXE").string();
    EXPECT_EQ(findProgram("zelt.exe"), full);
    EXPECT_TRUE(startProgram("zelt.exe"));
    EXPECT_EQ(started(), full + "\n");
}

TEST_F(ProgramStart, TheCurrentDirectoryComesBeforePath) {
    writeRecorder("Welda.exe", record);
    writeRecorder(bin / "Welda.exe", record);
    EXPECT_EQ(findProgram("Welda.exe"), (dir.path() / "Welda.exe").string());
}

TEST_F(ProgramStart, TheProgramsOwnFolderComesBeforePath) {
    const std::string name = "limvar-probe-" + std::to_string(getpid()) + ".exe";
    const std::filesystem::path own = std::filesystem::path(programFolder()) / name;
    writeRecorder(bin / name, record);
    EXPECT_EQ(findProgram(name), (bin / name).string());
    writeRecorder(own, record);
    EXPECT_EQ(findProgram(name), own.string());
    EXPECT_TRUE(startProgram(name));
    EXPECT_EQ(started(), own.string() + "\n");
    std::filesystem::remove(own);
}

TEST_F(ProgramStart, FoldersAndFilesThatCannotRunAreSkipped) {
    std::filesystem::create_directory("Welda.exe");
    writeBytes("welda.EXE", "not a program\n"); // not executable
    writeRecorder(bin / "Welda.exe", record);
    EXPECT_EQ(findProgram("Welda.exe"), (bin / "Welda.exe").string());
    EXPECT_TRUE(startProgram("Welda.exe"));
    EXPECT_EQ(started(), (bin / "Welda.exe").string() + "\n");
}

TEST_F(ProgramStart, NothingFoundNothingStarted) {
    EXPECT_EQ(findProgram("Welda.exe"), "");
    EXPECT_FALSE(startProgram("Welda.exe"));
    EXPECT_FALSE(startProgram(""));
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
