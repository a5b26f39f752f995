// Opening with the desktop's opener: exactly one argument, the whole target,
// never a shell and never an option.
#include "platform/opener.h"
#include "tests/fake_opener.h"
#include "tests/temp_dir.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::ElementsAre;

namespace {

// The target passed in, and the single argument the opener must receive.
struct OpenCase {
    const char* name;
    std::string target;
    std::string received;
};

void PrintTo(const OpenCase& c, std::ostream* os) {
    *os << c.name;
}

// Each test has its own temporary folder and a fake opener that records its arguments.
class OpenWithShell : public ::testing::TestWithParam<OpenCase> {
protected:
    TempDir dir;
    FakeOpener opener;
};

TEST_P(OpenWithShell, TheOpenerGetsOneArgument) {
    limvar::openWithShell(GetParam().target);
    // The opener must have run, with exactly one argument.
    EXPECT_THAT(opener.received(), ::testing::Optional(ElementsAre(GetParam().received)));
    // A shell running any target's command would create this file.
    EXPECT_FALSE(std::filesystem::exists("pwned")) << "a shell ran the target";
}

INSTANTIATE_TEST_SUITE_P(
    Targets, OpenWithShell,
    ::testing::Values(
        OpenCase{"WebAddress", "http://example.org/a?b=1&c=2#x", "http://example.org/a?b=1&c=2#x"},
        OpenCase{"CommandSubstitution", "http://e.org/$(touch pwned)",
                 "http://e.org/$(touch pwned)"},
        OpenCase{"Backticks", "`touch pwned`", "`touch pwned`"},
        OpenCase{"Semicolon", "a; touch pwned", "a; touch pwned"},
        OpenCase{"Quotes", "it's \"quoted\" 'twice'", "it's \"quoted\" 'twice'"},
        OpenCase{"Cyrillic", "http://пример.рф/путь и имя", "http://пример.рф/путь и имя"},
        OpenCase{"Empty", "", ""},
        OpenCase{"WwwGetsHttp", "www.example.org/x", "http://www.example.org/x"},
        OpenCase{"FtpGetsFtp", "ftp.example.org", "ftp://ftp.example.org"},
        OpenCase{"WwwWithSchemeStays", "https://www.example.org", "https://www.example.org"},
        OpenCase{"LeadingDashIsNoOption", "-rf $(touch pwned)", "./-rf $(touch pwned)"},
        OpenCase{"HelpIsNoOption", "--help", "./--help"},
        OpenCase{"WindowsPathStays", "C:\\Program Files", "C:\\Program Files"}),
    [](const auto& info) { return info.param.name; });

class OpenLocalPath : public ::testing::Test {
protected:
    // The name's path inside the temporary folder.
    std::string absolute(const std::string& name) { return (dir.path() / name).string(); }

    TempDir dir;
    FakeOpener opener;
};

TEST_F(OpenLocalPath, AnExistingFileOrFolderOpensByItsAbsolutePath) {
    writeBytes("notes.txt", "x");
    std::filesystem::create_directory("папка с фото");
    writeBytes("-rf", "x");
    writeBytes("a:b.txt", "x");
    // Names that exist here are handed over as absolute paths, even one starting with a dash or
    // holding a colon.
    for (std::string name : {"notes.txt", "папка с фото", "-rf", "a:b.txt"}) {
        limvar::openWithShell(name);
        EXPECT_THAT(opener.received(), ::testing::Optional(ElementsAre(absolute(name)))) << name;
    }
}

TEST_F(OpenLocalPath, AnAbsolutePathStaysAsItIs) {
    writeBytes("notes.txt", "x");
    limvar::openWithShell(absolute("notes.txt"));
    EXPECT_THAT(opener.received(), ::testing::Optional(ElementsAre(absolute("notes.txt"))));
}

TEST_F(OpenLocalPath, AFolderNamedLikeAWebAddressOpensAsTheFolder) {
    std::filesystem::create_directory("www.example.org");
    limvar::openWithShell("www.example.org");
    EXPECT_THAT(opener.received(), ::testing::Optional(ElementsAre(absolute("www.example.org"))));
}

} // namespace
