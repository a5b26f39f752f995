// The window's own options: which argument asks for what.
#include "cli/start_options.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using limvar::StartAction;

struct OptionsCase {
    std::vector<std::string> args;
    StartAction action;
    bool dataFolder;
    std::string unknown = {};
};

class StartOptionsTest : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(StartOptionsTest, OnlyWholeArgumentsAreOptions) {
    const auto options = limvar::startOptions(GetParam().args);
    EXPECT_EQ(options.action, GetParam().action);
    EXPECT_EQ(options.dataFolder, GetParam().dataFolder);
    if (options.action == StartAction::UnknownOption) {
        EXPECT_EQ(options.unknown, GetParam().unknown);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, StartOptionsTest,
    ::testing::Values(OptionsCase{{}, StartAction::Window, false},
                      OptionsCase{{"/1"}, StartAction::Window, false},
                      OptionsCase{{"--help"}, StartAction::Help, false},
                      OptionsCase{{"-h"}, StartAction::Help, false},
                      OptionsCase{{"/1", "--help"}, StartAction::Help, false},
                      OptionsCase{{"--version"}, StartAction::Version, false},
                      OptionsCase{{"--version", "--help"}, StartAction::Version, false},
                      OptionsCase{{"--help", "--version"}, StartAction::Help, false},
                      // A "/1" inside an argument keeps the argument the window's.
                      OptionsCase{{"--help/1"}, StartAction::Window, false},
                      OptionsCase{{"--version/1"}, StartAction::Window, false},
                      OptionsCase{{"--data-folder"}, StartAction::Window, true},
                      OptionsCase{{"--data-folder", "/1"}, StartAction::Window, true},
                      OptionsCase{{"--data-folder/1"}, StartAction::Window, false},
                      // Words that are no option stay the window's, as ever.
                      OptionsCase{{"foo", "-", "1"}, StartAction::Window, false},
                      // Any other option is a mistake, the first one named.
                      OptionsCase{{"--foo"}, StartAction::UnknownOption, false, "--foo"},
                      OptionsCase{{"--HELP"}, StartAction::UnknownOption, false, "--HELP"},
                      OptionsCase{{"/1", "-x", "--bar"}, StartAction::UnknownOption, false, "-x"},
                      OptionsCase{{"--foo", "--help"}, StartAction::Help, false}));

TEST(StartOptionsText, HelpNamesEveryOptionAndCommandAndVersionTheNumber) {
    const std::string help = limvar::helpText();
    for (const char* word : {"/1", "--data-folder", "--help", "--version", "Murvik.txt", "list",
                             "count", "find", "add"})
        EXPECT_NE(help.find(word), std::string::npos) << word;
    EXPECT_EQ(limvar::versionText(), "limvar " LIMVAR_VERSION "\n");
    EXPECT_EQ(limvar::unknownOptionText("--foo"),
              "limvar: unknown option --foo (see limvar --help)\n");
}
