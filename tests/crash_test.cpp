// A copy of the program killed with SIGKILL at random moments while it
// deletes from a large list (each delete a backup copy and a rewrite) or
// adds to it, again and again: after every kill the list file loads and
// holds the old content or the new, whole, and so does the backup.
#include "links/line_reader.h"
#include "links/list_file.h"
#include "tests/temp_dir.h"
#include "tests/window_driver.h"

#include <algorithm>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <random>
#include <set>

using ::testing::IsEmpty;

namespace {

constexpr int kKills = 30;

// The temporary files in the folder: a writer's, named ".<file>.<pid>-<n>".
std::set<std::string> temporaryFiles() {
    std::set<std::string> temps;
    for (const std::string& name : folderEntries())
        if (name != "Murvik.txt" && name != "Murvik.bak")
            temps.insert(name);
    return temps;
}

bool isTemporaryName(const std::string& name) {
    for (const char* stem : {".Murvik.txt.", ".Murvik.bak."}) {
        if (name.rfind(stem, 0) != 0)
            continue;
        const std::string rest = name.substr(std::string(stem).size());
        const std::size_t dash = rest.find('-');
        return dash != std::string::npos && dash > 0 && dash + 1 < rest.size() &&
               rest.find_first_not_of("0123456789-") == std::string::npos;
    }
    return false;
}

// Starts a copy of the program on the script, lets it work for a random
// time once it has loaded the list, and kills it. False when it ended by
// itself first.
bool killMidway(const std::vector<std::string>& script, std::mt19937& random, int maxDelayMs) {
    Driver program(script);
    if (!program.waitForLine("step 1"))
        return false;
    const int delay = std::uniform_int_distribution<int>(0, maxDelayMs)(random);
    program.waitForLine("never printed", std::chrono::milliseconds(delay)); // reads what it says
    if (!program.running())
        return false;
    program.kill();
    return true;
}

// Temporary files left by killed writers, made older than ten minutes, go
// at the next rewrite of their file.
void ageTemporaryFiles() {
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::minutes(11);
    for (const std::string& name : temporaryFiles())
        std::filesystem::last_write_time(name, old);
}

std::vector<std::size_t> lineStarts(const std::string& data) {
    std::vector<std::size_t> starts;
    limvar::forEachLine(data, [&](const limvar::LineSpan& l) {
        starts.push_back(l.begin);
        return true;
    });
    starts.push_back(data.size());
    return starts;
}

std::string bigList(int lines) {
    std::string data;
    for (int i = 0; i < lines; ++i)
        data += "http://www.example.org/page" + std::to_string(i) +
                ".html \xCE\xEF\xE8\xF1\xE0\xED\xE8\xE5 " + std::to_string(i) + "\r\n";
    return data;
}

} // namespace

// "Удалить запись" on the first line, again and again, on a list of 5 MB
// and 100,000 lines (the window shows the first 50,001).
TEST(Crash, AKilledDeleteLeavesAWholeListAndAWholeBackup) {
    TempDir dir;
    const std::string original = bigList(100000);
    const std::vector<std::size_t> starts = lineStarts(original);
    std::vector<std::string> lines; // all of them
    limvar::forEachLine(original, [&](const limvar::LineSpan& l) {
        lines.emplace_back(l.text);
        return true;
    });
    // The lines a load shows once the first n are gone.
    auto shownFrom = [&](std::size_t n) {
        const std::size_t shown = std::min(limvar::kMaxListLines, lines.size() - n);
        return std::vector<std::string>(lines.begin() + static_cast<long>(n),
                                        lines.begin() + static_cast<long>(n + shown));
    };
    writeBytes("Murvik.txt", original);
    std::mt19937 random(7);
    std::size_t deleted = 0; // lines gone so far
    int leftTemporaryFiles = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        ASSERT_TRUE(killMidway({"delete:0:100000"}, random, 100)) << kill;

        // The list file is the original less its first lines, cut at a line end.
        const std::string now = readBytes("Murvik.txt");
        ASSERT_LE(now.size(), original.size());
        const auto at = std::find(starts.begin(), starts.end(), original.size() - now.size());
        ASSERT_NE(at, starts.end()) << "cut inside a line, kill " << kill;
        ASSERT_TRUE(now == std::string_view(original).substr(*at)) << kill;
        const std::size_t gone = static_cast<std::size_t>(at - starts.begin());
        ASSERT_GE(gone, deleted);
        deleted = gone;
        // It loads as those lines (the first 50,001 of them).
        ASSERT_TRUE(limvar::readListFile().lines == shownFrom(gone)) << kill;
        // The backup is the list before the last delete, or before the one
        // that was under way.
        if (std::filesystem::exists("Murvik.bak")) {
            const std::string bak = readBytes("Murvik.bak");
            const std::size_t from = original.size() - bak.size();
            EXPECT_TRUE(bak == std::string_view(original).substr(from)) << kill;
            EXPECT_TRUE(from == starts[gone] || (gone > 0 && from == starts[gone - 1]))
                << "backup of another state, kill " << kill;
        }
        for (const std::string& name : temporaryFiles())
            EXPECT_TRUE(isTemporaryName(name)) << name;
        leftTemporaryFiles += static_cast<int>(!temporaryFiles().empty());
    }
    EXPECT_GT(deleted, 0u) << "no delete ever got through";
    EXPECT_GT(leftTemporaryFiles, 0) << "no kill came while a file was written";

    ageTemporaryFiles();
    Driver program({"click:0", "delete:0", "print"});
    const DriverReport r = program.finish();
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_THAT(r.errors, IsEmpty());
    ASSERT_EQ(r.views.size(), 1u);
    EXPECT_TRUE(r.views[0].lines == shownFrom(deleted + 1));
    EXPECT_TRUE(readBytes("Murvik.txt") == std::string_view(original).substr(starts[deleted + 1]));
    EXPECT_THAT(temporaryFiles(), IsEmpty()) << "what killed writers left is gone";
}

struct AddCrashCase {
    const char* name;
    std::string tail; // after the readable lines
    int maxDelayMs;
};
void PrintTo(const AddCrashCase& c, std::ostream* os) {
    *os << c.name;
}

class AddCrash : public ::testing::TestWithParam<AddCrashCase> {
protected:
    TempDir dir;
};

// "Добавить" again and again: after each kill the list is what it was plus
// some of the new lines, each whole, in order.
TEST_P(AddCrash, AKilledAddLeavesWholeLines) {
    const std::string readable = bigList(20000);
    const std::string& tail = GetParam().tail;
    writeBytes("Murvik.txt", readable + tail);
    std::vector<std::string> lines = limvar::splitListLines(readable).lines;
    std::string expected = readable;
    std::mt19937 random(11);
    int added = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        const std::string prefix = "http://add.example/" + std::to_string(kill) + "-";
        ASSERT_TRUE(killMidway({"adds:" + prefix + ":100000"}, random, GetParam().maxDelayMs))
            << kill;
        const std::string now = readBytes("Murvik.txt");
        ASSERT_TRUE(now.starts_with(expected)) << "lines before were changed, kill " << kill;
        ASSERT_TRUE(now.ends_with(tail)) << "what follows the Ctrl-Z was changed, kill " << kill;
        // The new lines: prefix1, prefix2, ... each with its CR LF.
        std::string_view fresh(now);
        fresh = fresh.substr(expected.size(), fresh.size() - expected.size() - tail.size());
        for (int k = 1; !fresh.empty(); ++k) {
            const std::string line = prefix + std::to_string(k) + "\r\n";
            ASSERT_TRUE(fresh.starts_with(line)) << "a broken line, kill " << kill << ": " << fresh;
            fresh.remove_prefix(line.size());
            expected += line;
            lines.push_back(line.substr(0, line.size() - 2));
            ++added;
        }
        ASSERT_TRUE(limvar::readListFile().lines == lines) << kill;
        for (const std::string& name : temporaryFiles())
            EXPECT_TRUE(isTemporaryName(name)) << name;
    }
    EXPECT_GT(added, 0) << "no add ever got through";

    ageTemporaryFiles();
    Driver program({"add:http://last.example/ L", "print"});
    const DriverReport r = program.finish();
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_THAT(r.errors, IsEmpty());
    lines.push_back("http://last.example/ L");
    ASSERT_EQ(r.views.size(), 1u);
    EXPECT_TRUE(r.views[0].lines == lines);
    EXPECT_EQ(readBytes("Murvik.txt"), expected + "http://last.example/ L\r\n" + tail);
    if (tail.empty()) {
        EXPECT_THAT(folderEntries(), testing::ElementsAre("Murvik.txt")) << "an add in place";
    } else {
        EXPECT_THAT(temporaryFiles(), IsEmpty()) << "what killed writers left is gone";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AddCrash,
    ::testing::Values(AddCrashCase{"InPlace", "", 60},
                      // A Ctrl-Z far from the end: every add rewrites the file.
                      AddCrashCase{"BeforeAFarCtrlZ", "\x1A" + std::string(300, 'z'), 100}),
    [](const auto& info) { return info.param.name; });
