// The window's own options: which argument asks for what.
#include "cli/start_options.h"
#include "tests/support/case_name.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using limvar::StartAction;

// The unknown field defaults to empty, and the test compares it only when startOptions reports
// UnknownOption, so the other cases need not name it.
struct OptionsCase {
    const char* name;
    std::vector<std::string> args;
    StartAction action;
    bool dataFolder;
    std::string unknown = {};
};

class StartOptionsTest : public ::testing::TestWithParam<OptionsCase> {};

// Both the action and the dataFolder flag are checked for every case. The cases pin down the order
// rules: among --help and --version the first one given wins, and Help still wins over an unknown
// option met before it. Options match case-sensitively and only as whole arguments, so "--HELP" is
// unknown and "--help/1" is no option at all.
TEST_P(StartOptionsTest, OnlyWholeArgumentsAreOptions) {
    const auto options = limvar::startOptions(GetParam().args);
    EXPECT_EQ(options.action, GetParam().action);
    EXPECT_EQ(options.dataFolder, GetParam().dataFolder);
    if (options.action == StartAction::UnknownOption) {
        EXPECT_EQ(options.unknown, GetParam().unknown);
    }
}

// The last argument, CaseByName, names each generated test after its case's name field. A lone "-"
// counts as a word, but "-x" counts as an option.
INSTANTIATE_TEST_SUITE_P(
    Arguments, StartOptionsTest,
    ::testing::Values(
        OptionsCase{"NoArguments", {}, StartAction::Window, false},
        OptionsCase{"SlashOne", {"/1"}, StartAction::Window, false},
        OptionsCase{"Help", {"--help"}, StartAction::Help, false},
        OptionsCase{"ShortHelp", {"-h"}, StartAction::Help, false},
        OptionsCase{"HelpAfterSlashOne", {"/1", "--help"}, StartAction::Help, false},
        OptionsCase{"Version", {"--version"}, StartAction::Version, false},
        OptionsCase{"VersionBeforeHelp", {"--version", "--help"}, StartAction::Version, false},
        OptionsCase{"HelpBeforeVersion", {"--help", "--version"}, StartAction::Help, false},
        // A "/1" inside an argument keeps the argument the window's.
        OptionsCase{"HelpWithSlashOneInside", {"--help/1"}, StartAction::Window, false},
        OptionsCase{"VersionWithSlashOneInside", {"--version/1"}, StartAction::Window, false},
        OptionsCase{"DataFolder", {"--data-folder"}, StartAction::Window, true},
        OptionsCase{"DataFolderAndSlashOne", {"--data-folder", "/1"}, StartAction::Window, true},
        OptionsCase{
            "DataFolderWithSlashOneInside", {"--data-folder/1"}, StartAction::Window, false},
        // Words that are no option stay the window's, as ever.
        OptionsCase{"WordsThatAreNoOption", {"foo", "-", "1"}, StartAction::Window, false},
        // Any other option is a mistake, the first one named.
        OptionsCase{"UnknownOption", {"--foo"}, StartAction::UnknownOption, false, "--foo"},
        OptionsCase{"HelpInCapitals", {"--HELP"}, StartAction::UnknownOption, false, "--HELP"},
        OptionsCase{"FirstUnknownOptionNamed",
                    {"/1", "-x", "--bar"},
                    StartAction::UnknownOption,
                    false,
                    "-x"},
        OptionsCase{"HelpAfterAnUnknownOption", {"--foo", "--help"}, StartAction::Help, false}),
    CaseByName{});

// For helpText each listed word only has to appear somewhere, in any order. versionText and
// unknownOptionText must match exactly, including the trailing newline.
TEST(StartOptionsText, HelpNamesEveryOptionAndCommandAndVersionTheNumber) {
    const std::string help = limvar::helpText();
    for (const char* word : {"/1", "--data-folder", "--help", "--version", "Murvik.txt", "list",
                             "count", "find", "add"})
        EXPECT_NE(help.find(word), std::string::npos) << word;
    EXPECT_EQ(limvar::versionText(), "limvar " LIMVAR_VERSION "\n");
    EXPECT_EQ(limvar::unknownOptionText("--foo"),
              "limvar: unknown option --foo (see limvar --help)\n");
}
