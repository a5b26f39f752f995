// The subcommand frame and list, count, find, add: what each prints, its
// exit status, and what lands in the list file.
#include "cli_test.h"
#include "care/report.h"
#include "cli/console.h"
#include "links/codepage.h"
#include "links/list_file.h"
#include "platform/system/clock.h"
#include "tests/support/case_name.h"
#include "tests/support/held_file.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

// Four list lines in the code page: two with titles, one a local path holding a star, one address
// with no title.
const std::string kList = cp1251Lines({"https://example.org Пример", "http://ya.ru Яндекс",
                                       "C:\\Мои*файлы\\a.txt локальный файл", "ftp://x.org"});

class Cli : public ::testing::Test {
protected:
    TempDir dir;
};

TEST_F(Cli, WordsThatNameNoSubcommandAreTheWindows) {
    // A run that names no subcommand reports no status, and none of these runs may create a file
    // in the folder.
    for (const std::vector<std::string>& words : std::vector<std::vector<std::string>>{
             {}, {"/1"}, {"--help"}, {"lists"}, {"--data-folder"}, {"LIST"}})
        EXPECT_FALSE(runCli(words).status.has_value()) << words.size();
    EXPECT_TRUE(folderEntries().empty());
}

// Each stored line comes out converted to UTF-8 and ending in LF instead of CR LF.
TEST_F(Cli, ListPrintsEveryLineAsStoredInUtf8) {
    writeBytes("Murvik.txt", kList);
    const CliRun run = runCli({"list"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "https://example.org Пример\nhttp://ya.ru Яндекс\n"
                       "C:\\Мои*файлы\\a.txt локальный файл\nftp://x.org\n");
    EXPECT_EQ(run.err, "");
}

TEST_F(Cli, ListOfAMissingListIsNothingToDoAndCreatesNoFile) {
    const CliRun run = runCli({"list"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(folderEntries().empty());
}

TEST_F(Cli, ListAndCountTakeEveryLineBeyondTheWindowsLimit) {
    std::string many;
    // Lines l0 to l49999 and beyond, 50005 in all, so the last one is l50004.
    for (int i = 0; i < 50005; ++i) { // piece by piece: GCC 12 warns of "l" + text wrongly
        many += 'l';
        many += std::to_string(i);
        many += "\r\n";
    }
    // Everything after the 0x1A byte is outside the list: neither counted nor listed.
    writeBytes("Murvik.txt", many + "\x1Ahidden\r\n");
    EXPECT_EQ(runCli({"count"}).out, "50005\n");
    const CliRun run = runCli({"list"});
    EXPECT_TRUE(run.out.ends_with("l50004\n"));
    EXPECT_EQ(run.out.find("hidden"), std::string::npos);
}

TEST_F(Cli, TheListFileIsFoundInAnyCase) {
    writeBytes("MURVIK.TXT", kList);
    EXPECT_EQ(runCli({"count"}).out, "4\n");
}

TEST_F(Cli, ADirectoryAsTheListIsTheWindowsErrorAndStatus2) {
    std::filesystem::create_directory("Murvik.txt");
    for (const char* command : {"list", "count", "find"}) {
        std::vector<std::string> words = {command};
        // find needs a text, or the run would fail on its arguments before it reads the list.
        if (std::string(command) == "find")
            words.push_back("x");
        const CliRun run = runCli(words);
        EXPECT_EQ(run.status, 2) << command;
        EXPECT_EQ(run.err, "limvar: File access denied.\n") << command;
    }
}

// A --since that is no time is refused before the list is read, so before
// any request; the list holds a line that would be asked.
TEST_F(Cli, CheckSinceTakesHoursOrDaysOnly) {
    writeBytes("Murvik.txt", "http://nowhere.invalid/\r\n");
    // Each is refused: no unit, an unknown unit, zero, a fraction, a negative value.
    for (const char* value : {"7", "7x", "0d", "1.5d", "-3h"}) {
        const CliRun run = runCli({"check", "--since", value});
        EXPECT_EQ(run.status, 2) << value;
        EXPECT_EQ(run.out, "") << value;
        EXPECT_NE(run.err.find(std::string(value) + " is not a time such as 12h, 7d or 30d"),
                  std::string::npos)
            << run.err;
    }
    // No history file appears, so the list was never checked.
    EXPECT_FALSE(std::filesystem::exists("Murvik.history"));
}

TEST_F(Cli, ALockHeldByAWriterIsError32) {
    writeBytes("Murvik.txt", kList);
    {
        HeldByAWriter writer("Murvik.txt");
        ASSERT_TRUE(writer.held());
        for (const std::vector<std::string>& words :
             std::vector<std::vector<std::string>>{{"list"}, {"add", "http://a.b"}}) {
            const CliRun run = runCli(words);
            EXPECT_EQ(run.status, 2) << words[0];
            // Reading and appending both fail with the same message while the other writer holds
            // the file.
            EXPECT_EQ(run.err, "limvar: I/O error 32.\n") << words[0];
        }
    }
    // Read once the writer is gone: on Windows it lets no one else read.
    EXPECT_EQ(readBytes("Murvik.txt"), kList);
}

// One find case: name becomes the test's name, text is searched for, out is the expected output
// and status is 0 when a line matches and 1 when none does.
struct FindCase {
    const char* name;
    std::string text;
    std::string out;
    int status;
};

class Find : public Cli, public ::testing::WithParamInterface<FindCase> {};

TEST_P(Find, FindsWhatTheWindowsFilterFinds) {
    writeBytes("Murvik.txt", kList);
    const CliRun run = runCli({"find", GetParam().text});
    EXPECT_EQ(run.status, GetParam().status);
    EXPECT_EQ(run.out, GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Find,
    ::testing::Values(
        FindCase{"CyrillicCapitalsFindSmallLetters", "ПРИМЕР", "https://example.org Пример\n", 0},
        FindCase{"MixedCaseCyrillic", "яНДЕКС", "http://ya.ru Яндекс\n", 0},
        FindCase{"LatinCapitalsInAddresses", "ORG", "https://example.org Пример\nftp://x.org\n", 0},
        // "*" matches only a "*", a space only a space.
        FindCase{"StarMatchesAStar", "Мои*ф", "C:\\Мои*файлы\\a.txt локальный файл\n", 0},
        FindCase{"SpaceMatchesNoStar", "Мои ф", "", 1},
        // Outside the code page: in no line.
        FindCase{"OutsideTheCodePage", "Пример😀", "", 1}, FindCase{"NoMatch", "zzz", "", 1}),
    CaseByName{});

// 50002 matching lines, but only 50001 are printed; status 1 and the message tell that the search
// stopped.
TEST_F(Cli, FindStopsAfter50001MatchesAndSaysSo) {
    std::string many;
    for (int i = 0; i < 50002; ++i)
        many += "x\r\n";
    writeBytes("Murvik.txt", many);
    const CliRun run = runCli({"find", "X"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 50001);
    EXPECT_EQ(run.err, "limvar find: Найдено слишком много!\n");
}

TEST_F(Cli, AddAppendsTheWordsAsOneLine) {
    writeBytes("Murvik.txt", "a b\r\nlast without end");
    const CliRun run = runCli({"add", "http://пример.рф/a*b", "Пример", "сайта"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "Added line 3 to Murvik.txt\n");
    EXPECT_EQ(readBytes("Murvik.txt"),
              "a b\r\nlast without end\r\n" + cp1251Lines({"http://пример.рф/a*b Пример сайта"}));
}

// A missing list is created holding only the new line and its CR LF.
TEST_F(Cli, AddCreatesAMissingList) {
    EXPECT_EQ(runCli({"add", "http://a.b"}).status, 0);
    EXPECT_EQ(readBytes("Murvik.txt"), "http://a.b\r\n");
}

TEST_F(Cli, AddRefusesWhatTheListCannotHoldWithTheWindowsWords) {
    writeBytes("Murvik.txt", kList);
    // Each text has something the list cannot store: a character outside the code page, a CR, or
    // 0x1A.
    for (const std::string text : {"http://a.b 😀", "a\rb", "a\x1A"}) {
        const CliRun run = runCli({"add", text});
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, "limvar add: Эти символы нельзя сохранить в файле!\n");
    }
    // An empty text is nothing to do, status 1, and the list stays as it was.
    const CliRun empty = runCli({"add", ""});
    EXPECT_EQ(empty.status, 1);
    EXPECT_EQ(readBytes("Murvik.txt"), kList);
}

TEST_F(Cli, AMistakeInTheArgumentsIsOneLineNamingHelpAndStatus2) {
    writeBytes("Murvik.txt", kList);
    for (const std::vector<std::string>& words : std::vector<std::vector<std::string>>{
             {"list", "--foo"}, {"find"}, {"add"}, {"count", "extra"}}) {
        const CliRun run = runCli(words);
        EXPECT_EQ(run.status, 2) << words[0];
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(run.err.starts_with("limvar " + words[0] + ": ")) << run.err;
        EXPECT_TRUE(run.err.ends_with("(see limvar " + words[0] + " --help)\n")) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
    EXPECT_EQ(readBytes("Murvik.txt"), kList);
}

TEST_F(Cli, EachSubcommandHasItsHelp) {
    for (const char* command : {"list", "count", "find", "add"}) {
        const CliRun run = runCli({command, "--help"});
        EXPECT_EQ(run.status, 0);
        EXPECT_NE(run.out.find(std::string("limvar ") + command), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("--data-folder"), std::string::npos) << run.out;
    }
    EXPECT_TRUE(folderEntries().empty());
}

// merge, then dups --apply, in the same second: each copy holds the list as
// it was before its own change.
TEST_F(Cli, TwoChangesInOneSecondKeepACopyEach) {
    // The copy's name expected below, 31459, is day 3, hour 14, minute 5 and second 9 written one
    // after another; the second copy in the same second gets -2.
    limvar::LocalTime t;
    t.day = 3, t.hour = 14, t.minute = 5, t.second = 9;
    limvar::setFixedLocalTime(t);
    const std::string before = "http://a.org/ one\r\nhttp://a.org/ one\r\n";
    writeBytes("Murvik.txt", before);
    writeBytes("other.txt", "http://b.org/ two\r\n");
    const CliRun merged = runCli({"merge", "other.txt"});
    const CliRun dups = runCli({"dups", "--apply"});
    // The real clock is restored before any check, so tests that run later do not see the fixed
    // time.
    limvar::setFixedLocalTime(std::nullopt);
    EXPECT_EQ(merged.status, 0) << merged.err;
    EXPECT_NE(merged.out.find("Сохранено в 31459.txt\n"), std::string::npos) << merged.out;
    EXPECT_NE(dups.out.find("Сохранено в 31459-2.txt\n"), std::string::npos) << dups.out;
    EXPECT_EQ(readBytes("31459.txt"), before);
    // The dups copy holds the list after merge, and dups then drops the repeated line.
    EXPECT_EQ(readBytes("31459-2.txt"), before + "http://b.org/ two\r\n");
    EXPECT_EQ(readBytes("Murvik.txt"), "http://a.org/ one\r\nhttp://b.org/ two\r\n");
}

// --join joins what --apply leaves to a person, and means nothing alone.
TEST_F(Cli, DupsJoinGoesWithApplyOnly) {
    const std::string list = "http://a.org/ one\r\nhttp://a.org/ two\r\n";
    writeBytes("Murvik.txt", list);
    // --join alone is an argument mistake with status 2 and leaves the list untouched; with
    // --apply the two titles join as one | two.
    const CliRun alone = runCli({"dups", "--join"});
    EXPECT_EQ(alone.status, 2);
    EXPECT_EQ(alone.err, "limvar dups: --join requires --apply (see limvar dups --help)\n");
    EXPECT_EQ(readBytes("Murvik.txt"), list);
    const CliRun joined = runCli({"dups", "--apply", "--join"});
    EXPECT_EQ(joined.status, 1) << joined.err;
    EXPECT_EQ(readBytes("Murvik.txt"), "http://a.org/ one | two\r\n");
}

TEST(OutputLine, ATerminalNeverGetsALinesControlBytes) {
    // ESC, BEL, TAB, DEL and 0x98, then 0xC0, which the code page maps to a Cyrillic letter.
    const std::string line = std::string("a\x1B]0;title\x07") + "\tb\x7F\x98" + "\xC0";
    // For a terminal each control byte becomes U+FFFD; otherwise each byte stays and only its code
    // page character is converted, so 0x98 becomes C2 98.
    EXPECT_EQ(limvar::outputLine(line, true), "a\xEF\xBF\xBD]0;title\xEF\xBF\xBD\xEF\xBF\xBD"
                                              "b\xEF\xBF\xBD\xEF\xBF\xBD"
                                              "А");
    EXPECT_EQ(limvar::outputLine(line, false), "a\x1B]0;title\x07\tb\x7F\xC2\x98"
                                               "А");
}

// Each of the 256 bytes: a terminal, the reports and the window draw the
// same ones as the mark, the controls 0x00 to 0x1F, 0x7F and 0x98 (a C1
// control); a file or a pipe gets every byte but the LF as its character.
TEST(OutputLine, ATerminalAndTheReportsMarkTheBytesTheWindowMarks) {
    const std::string mark = "\xEF\xBF\xBD";
    for (unsigned b = 0; b < 256; ++b) {
        // The bytes drawn as the mark: 0x00 to 0x1F, 0x7F and 0x98.
        const bool control = b < 0x20 || b == 0x7F || b == 0x98;
        const std::string byte(1, static_cast<char>(b));
        const std::string character = limvar::cp1251ToUtf8(byte);
        EXPECT_EQ(limvar::outputLine(byte, true), control ? mark : character) << "byte " << b;
        EXPECT_EQ(limvar::shownText(byte), control ? mark : character) << "byte " << b;
        // For a file or a pipe only LF is replaced, since a raw LF would split one list line into
        // two lines of output.
        EXPECT_EQ(limvar::outputLine(byte, false), b == '\n' ? mark : character) << "byte " << b;
    }
}

// A bare LF inside a line, which the list file allows, is drawn as the
// window draws it: one line of the list is one line of output, for a
// terminal or not.
TEST_F(Cli, ALineWithALineBreakInsideIsOneLineOfOutput) {
    // The first line, which runs up to the first CR LF, holds three bare LFs; each is shown as the
    // mark, so the line stays one line of output.
    writeBytes("Murvik.txt", "\nhttp://a.example one\ntwo\n\r\nhttp://b.example\r\n");
    const std::string shown = "\xEF\xBF\xBDhttp://a.example one\xEF\xBF\xBDtwo\xEF\xBF\xBD\n";
    for (const bool terminal : {false, true}) {
        EXPECT_EQ(runCli({"list"}, terminal).out, shown + "http://b.example\n") << terminal;
        EXPECT_EQ(runCli({"find", "two"}, terminal).out, shown) << terminal;
        EXPECT_EQ(runCli({"export", "--text"}, terminal).out, shown + "http://b.example\n")
            << terminal;
    }
    const CliRun toFile = runCli({"export", "--text", "-o", "phone.txt"});
    EXPECT_EQ(toFile.status, 0) << toFile.err;
    // Writing to a file reports how many lines had a line break inside and how it was written.
    EXPECT_TRUE(toFile.out.ends_with(
        "phone.txt; 1 line with a line break inside, written as \xEF\xBF\xBD\n"))
        << toFile.out;
    EXPECT_EQ(readBytes("phone.txt"), shown + "http://b.example\n");
}

} // namespace

#ifndef _WIN32
namespace {

TEST_F(Cli, DataFolderWorksOnTheListThereAndMakesItTheOwnersOnly) {
    const std::string data = fsName(dir.path() / "data");
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied at once, because a later setenv may invalidate the pointer that getenv returned.
    const std::string kept = old ? old : "";
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    const CliRun before = runCli({"--data-folder", "add", "http://a.b"});
    // After each run the test goes back to dir, so other.txt is written there and each run starts
    // from the same folder.
    std::filesystem::current_path(dir.path());
    // A file named on the command line is the one of the current folder.
    writeBytes("other.txt", "http://c.d\r\n");
    const CliRun merged = runCli({"merge", "--data-folder", "other.txt"});
    std::filesystem::current_path(dir.path());
    const CliRun after = runCli({"count", "--data-folder"});
    std::filesystem::current_path(dir.path());
    // XDG_DATA_HOME is put back as it was, or removed if it was unset, before the checks.
    old ? setenv("XDG_DATA_HOME", kept.c_str(), 1) : unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(before.status, 0);
    EXPECT_EQ(merged.status, 0) << merged.err;
    // Two lines: the one added and the one merged from other.txt, both in data/limvar/Murvik.txt.
    EXPECT_EQ(after.out, "2\n");
    EXPECT_EQ(readBytes(data + "/limvar/Murvik.txt"), "http://a.b\r\nhttp://c.d\r\n");
    // The program's folder under the data folder must allow its owner everything and others
    // nothing.
    EXPECT_EQ(std::filesystem::status(data + "/limvar").permissions(),
              std::filesystem::perms::owner_all);
}

} // namespace
#endif
