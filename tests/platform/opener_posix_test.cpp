// Opening with the desktop's opener (xdg-open): exactly one argument, the
// whole target, never a shell and never an option.
#include "launch/launchers.h"
#include "tests/platform/opener_cases.h"
#include "tests/support/case_name.h"
#include "tests/support/fake_opener.h"
#include "tests/support/temp_dir.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::ElementsAre;

namespace {

// Each case gets a fresh temporary folder and a fake opener. The tests write relative names and
// expect them under dir.path(), so that folder is the current one, and the "pwned" check only
// means something because it starts empty.
class OpenWithShell : public ::testing::TestWithParam<OpenCase> {
protected:
    TempDir dir;
    FakeOpener opener;
};

// received() is an optional, and Optional(ElementsAre(...)) passes only when the opener was
// started with exactly one argument. A shell that ran $(...), backticks or the text after ";"
// would have left a file "pwned" in the current folder.
TEST_P(OpenWithShell, TheOpenerGetsOneArgument) {
    limvar::openAddress(GetParam().target);
    EXPECT_THAT(opener.received(), ::testing::Optional(ElementsAre(GetParam().received)));
    EXPECT_FALSE(std::filesystem::exists("pwned")) << "a shell ran the target";
}

INSTANTIATE_TEST_SUITE_P(Targets, OpenWithShell, ::testing::ValuesIn(kOpenCases), CaseByName{});

class OpenLocalPath : public ::testing::Test {
protected:
    // The form a local name is expected to reach the opener in: the temporary folder joined with
    // the name, e.g. "notes.txt" becomes dir.path()/"notes.txt".
    std::string absolute(const std::string& name) { return (dir.path() / name).string(); }

    TempDir dir;
    FakeOpener opener;
};

// Each of these names exists on disk, so it goes out as an absolute path. Without the file, "-rf"
// would get "./". "a:b.txt" has a colon, and the Cyrillic folder shows non-ASCII names pass
// through. Each call is checked against opener.received() right after it.
TEST_F(OpenLocalPath, AnExistingFileOrFolderOpensByItsAbsolutePath) {
    writeBytes("notes.txt", "x");
    std::filesystem::create_directory("папка с фото");
    writeBytes("-rf", "x");
    writeBytes("a:b.txt", "x");
    for (std::string name : {"notes.txt", "папка с фото", "-rf", "a:b.txt"}) {
        limvar::openAddress(name);
        EXPECT_THAT(opener.received(), ::testing::Optional(ElementsAre(absolute(name)))) << name;
    }
}

TEST_F(OpenLocalPath, AnAbsolutePathStaysAsItIs) {
    writeBytes("notes.txt", "x");
    limvar::openAddress(absolute("notes.txt"));
    EXPECT_THAT(opener.received(), ::testing::Optional(ElementsAre(absolute("notes.txt"))));
}

TEST_F(OpenLocalPath, AFolderNamedLikeAWebAddressOpensAsTheFolder) {
    std::filesystem::create_directory("www.example.org");
    limvar::openAddress("www.example.org");
    EXPECT_THAT(opener.received(), ::testing::Optional(ElementsAre(absolute("www.example.org"))));
}

// A name in the current folder that looks like the start of an address
// ("https:", "mailto:x") does not turn the address into a local path.
struct UriCase {
    const char* name;
    std::string target;
    std::string folder; // made in the current folder, with the target's path below it
};

void PrintTo(const UriCase& c, std::ostream* os) {
    *os << c.name;
}

class OpenUri : public ::testing::TestWithParam<UriCase> {
protected:
    TempDir dir;
    FakeOpener opener;
};

// The ASSERT proves the target really names something on disk. Its being handed on unchanged
// therefore shows the address is taken as an address before any disk lookup.
TEST_P(OpenUri, GoesOutAsItIsWhateverTheFolderHolds) {
    std::filesystem::create_directories(GetParam().folder);
    ASSERT_TRUE(std::filesystem::exists(GetParam().target)) << "the name stands on disk";
    limvar::openAddress(GetParam().target);
    EXPECT_THAT(opener.received(), ::testing::Optional(ElementsAre(GetParam().target)));
}

INSTANTIATE_TEST_SUITE_P(
    Schemes, OpenUri,
    ::testing::Values(UriCase{"Https", "https://yandex.ru/", "https:/yandex.ru"},
                      UriCase{"Http", "http://example.org/a", "http:/example.org/a"},
                      UriCase{"UpperCase", "HTTPS://EXAMPLE.ORG", "HTTPS:/EXAMPLE.ORG"},
                      UriCase{"SchemeWithPlusAndDot", "svn+ssh.x://host/repo",
                              "svn+ssh.x:/host/repo"},
                      UriCase{"Mailto", "mailto:someone@example.org", "mailto:someone@example.org"},
                      UriCase{"News", "news:comp.lang.c", "news:comp.lang.c"},
                      UriCase{"File", "file:notes.txt", "file:notes.txt"}),
    CaseByName{});

// A drive letter is no scheme: such a name is looked for on disk like any other.
TEST_F(OpenLocalPath, AWindowsDrivePathThatExistsOpensByItsAbsolutePath) {
    writeBytes("C:\\notes.txt", "x");
    std::filesystem::create_directories("D:/folder");
    for (std::string name : {"C:\\notes.txt", "D:/folder", "D://folder"}) {
        limvar::openAddress(name);
        EXPECT_THAT(opener.received(), ::testing::Optional(ElementsAre(absolute(name)))) << name;
    }
}

// "https:x" exists as a folder and opens by its absolute path. The Mailto and News cases of
// OpenUri also exist on disk, yet they go out unchanged.
TEST_F(OpenLocalPath, ANameWithAColonThatIsNoUriStaysLocal) {
    std::filesystem::create_directories("https:x");
    limvar::openAddress("https:x");
    EXPECT_THAT(opener.received(), ::testing::Optional(ElementsAre(absolute("https:x"))));
}

} // namespace
