// The program's own options: which argument asks for what.
#include "qt/command_line_options.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using limvar::StartAction;

// One row of the table: the words after the program name, the action startOptions should choose
// for them, and whether it should report the data-folder option.
struct OptionsCase {
    std::vector<std::string> args;
    StartAction action;
    bool dataFolder;
};

class StartOptionsTest : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(StartOptionsTest, OnlyWholeArgumentsAreOptions) {
    // Builds argv as main receives it: the program name first, then the case's words, then a null
    // pointer that argc does not count.
    std::vector<std::string> words = {"limvar"};
    words.insert(words.end(), GetParam().args.begin(), GetParam().args.end());
    // The pointers point into the strings held by `words`, so `words` must stay unchanged until
    // startOptions has returned.
    std::vector<char*> argv;
    for (auto& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    const auto options = limvar::startOptions(static_cast<int>(words.size()), argv.data());
    EXPECT_EQ(options.action, GetParam().action);
    EXPECT_EQ(options.dataFolder, GetParam().dataFolder);
}

// The rows show the rules: the first of --help and --version wins; an option counts only as a
// whole, case-sensitive argument; a lone "/1" leaves the window; --data-folder sets its flag
// alongside the window.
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
                      OptionsCase{{"--HELP"}, StartAction::Window, false},
                      OptionsCase{{"--data-folder"}, StartAction::Window, true},
                      OptionsCase{{"--data-folder", "/1"}, StartAction::Window, true},
                      OptionsCase{{"--data-folder/1"}, StartAction::Window, false}));

// The expected version text is built by joining string literals, so LIMVAR_VERSION must expand to
// a string literal, giving for example "limvar " then the version then a newline.
TEST(StartOptionsText, HelpNamesEveryOptionAndVersionTheNumber) {
    const std::string help = limvar::helpText();
    for (const char* option : {"/1", "--data-folder", "--help", "--version", "Murvik.txt"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
    EXPECT_EQ(limvar::versionText(), "limvar " LIMVAR_VERSION "\n");
}
