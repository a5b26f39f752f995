// Opening with the Windows shell: what the shell's default verb is asked to
// open, recorded where the program hands it over (the browser or the
// application behind it cannot run in a test). The same rules as the
// desktop's opener on Linux.
#include "launch/launchers.h"
#include "links/codepage.h"
#include "platform/process/shell_open_win32.h"
#include "platform/system/io_error.h"
#include "tests/platform/opener_cases.h"
#include "tests/support/case_name.h"
#include "tests/support/temp_dir.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <vector>

using ::testing::ElementsAre;

namespace {

// Every target the shell was asked to open, in UTF-8.
std::vector<std::string> asked;

} // namespace

// Stands in for the shell's default verb in this test program.
void limvar::shellOpen(const std::wstring& target) {
    asked.push_back(limvar::utf16ToUtf8(std::u16string(target.begin(), target.end())));
}

namespace {

class ShellOpen : public ::testing::Test {
protected:
    void SetUp() override { asked.clear(); }
    std::string absolute(const std::string& name) {
        const std::u8string utf8 = (dir.path() / fsPath(name)).u8string();
        return std::string(utf8.begin(), utf8.end());
    }

    TempDir dir;
};

class OpenWithShell : public ShellOpen, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(OpenWithShell, TheShellIsAskedForTheTargetInOnePiece) {
    limvar::openAddress(GetParam().target);
    EXPECT_THAT(asked, ElementsAre(GetParam().received));
}

INSTANTIATE_TEST_SUITE_P(Targets, OpenWithShell, ::testing::ValuesIn(kOpenCases), CaseByName{});

TEST_F(ShellOpen, AnExistingFileOrFolderOpensByItsAbsolutePath) {
    writeBytes("notes.txt", "x");
    std::filesystem::create_directory(fsPath("папка с фото"));
    writeBytes("-rf", "x");
    std::filesystem::create_directory("www.example.org");
    for (std::string name : {"notes.txt", "папка с фото", "-rf", "www.example.org"}) {
        asked.clear();
        limvar::openAddress(name);
        EXPECT_THAT(asked, ElementsAre(absolute(name))) << name;
    }
}

TEST_F(ShellOpen, ADrivePathThatExistsStaysWhole) {
    std::filesystem::create_directory("folder");
    const std::string full = absolute("folder");
    ASSERT_EQ(full.substr(1, 2), ":\\");
    limvar::openAddress(full);
    EXPECT_THAT(asked, ElementsAre(full));
}

TEST_F(ShellOpen, TextThatIsNoUtf8IsNeverHandedOn) {
    try {
        limvar::openAddress("http://example.org/\xff");
        ADD_FAILURE() << "no error";
    } catch (const limvar::IoError& e) {
        EXPECT_EQ(e.code(), limvar::kInvalidFilename);
    }
    EXPECT_TRUE(asked.empty());
}

} // namespace
