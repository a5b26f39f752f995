// The memory of past checks on disk: the verdicts of runs one after another
// as the file keeps them, the --since values, and a file that is not what a
// check writes (hostile records left out, a foreign file refused, never
// replaced). No network.
#include "care/check_memory.h"
#include "care/check_state.h"
#include "tests/support/case_name.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <stdexcept>

#ifndef _WIN32
#include <sys/stat.h>
#endif

using namespace limvar;

namespace {

// One day in UnixSeconds, for the dates these tests step through.
constexpr UnixSeconds kDay = 24 * 3600;
const std::string kName = kCheckMemoryFileName;

// The detail is the HTTP status as text; remember() appends the since-text to it, and that result
// is what the tests compare.
FetchOutcome answer(LinkStatus status, int httpStatus = 200) {
    FetchOutcome o;
    o.status = status;
    o.httpStatus = httpStatus;
    o.detail = std::to_string(httpStatus);
    return o;
}

// One run of a check: the memory read from disk, one answer for a line
// recorded, the memory written back; what the report would say of it.
std::string run(const std::string& line, const FetchOutcome& outcome, UnixSeconds at) {
    // Each run loads and saves, so every verdict goes through the file and the tests check what
    // the file keeps.
    CheckMemory memory = CheckMemory::load(kName, at);
    // A copy, because remember() writes the since-text into the outcome's detail.
    FetchOutcome o = outcome;
    memory.remember(line, o, at);
    memory.save(kName);
    return o.detail;
}

class MemoryTest : public testing::Test {
protected:
    // dir_ is built before SetUp, so this one-line list lands in the fresh folder, named
    // relatively as every file here is.
    void SetUp() override { writeBytes("Murvik.txt", "http://a.invalid/ one\r\n"); }
    TempDir dir_;
    // Taken once, so every date in a test is measured from the same moment.
    const UnixSeconds now_ = std::time(nullptr);
};

TEST_F(MemoryTest, AnUnbrokenRunOfAVerdictSaysSinceWhen) {
    const std::string line = "http://a.invalid/page описание";
    // Nine days back keeps the later runs, up to first plus three days, before now_.
    const UnixSeconds first = now_ - 9 * kDay;
    // A first verdict leaves the detail bare; the same verdict the next day adds "GONE since" and
    // a run count of 2.
    EXPECT_EQ(run(line, answer(LinkStatus::Gone, 404), first), "404");
    EXPECT_EQ(run(line, answer(LinkStatus::Gone, 404), first + kDay),
              "404, GONE since " + dayText(first) + " (2 runs)");
    // A transient answer is no verdict: it neither ends the run nor counts.
    EXPECT_EQ(run(line, answer(LinkStatus::Timeout, 0), first + 2 * kDay), "0");
    // A different HTTP status with the same verdict continues the run: the since-day stays first
    // and the count reaches 3.
    EXPECT_EQ(run(line, answer(LinkStatus::Gone, 410), first + 3 * kDay),
              "410, GONE since " + dayText(first) + " (3 runs)");
    // Another verdict starts a run of its own.
    EXPECT_EQ(run(line, answer(LinkStatus::Blocked, 403), now_), "403");
    // The stored record gives the new run on its own: Blocked, starting at now_, one run.
    const CheckMemory memory = CheckMemory::load(kName, now_);
    const Remembered* r = memory.find(line);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(rememberedText(*r), "BLOCKED since " + dayText(now_) + " (1 run)");
}

TEST_F(MemoryTest, OkWithinTheTimeUnlessATransientAnswerCameSince) {
    const std::string line = "http://a.invalid/";
    // OK three days ago: okSince is true for a seven-day cutoff and false for a two-day one, which
    // falls after the OK.
    run(line, answer(LinkStatus::Ok), now_ - 3 * kDay);
    EXPECT_TRUE(CheckMemory::load(kName, now_).okSince(line, now_ - 7 * kDay));
    EXPECT_FALSE(CheckMemory::load(kName, now_).okSince(line, now_ - 2 * kDay));
    // A 429 a day ago, after the OK, makes okSince false even over seven days; a fresh OK at now_
    // makes it true again.
    run(line, answer(LinkStatus::Blocked, 429), now_ - kDay);
    EXPECT_FALSE(CheckMemory::load(kName, now_).okSince(line, now_ - 7 * kDay));
    run(line, answer(LinkStatus::Ok), now_);
    EXPECT_TRUE(CheckMemory::load(kName, now_).okSince(line, now_ - 7 * kDay));
}

TEST_F(MemoryTest, ATransientFirstAnswerIsNotRemembered) {
    for (LinkStatus s :
         {LinkStatus::Timeout, LinkStatus::Reset, LinkStatus::Server, LinkStatus::Refused})
        run("http://a.invalid/" + std::string(statusName(s)), answer(s, 0), now_);
    run("http://a.invalid/429", answer(LinkStatus::Blocked, 429), now_);
    // The file holds only its header: none of the five answers, the 429 included, left a record.
    EXPECT_EQ(readBytes(kName), "limvar history 1\n");
}

TEST_F(MemoryTest, ALineNoLongerInTheListIsForgotten) {
    run("http://a.invalid/ old words", answer(LinkStatus::Ok), now_);
    run("http://a.invalid/kept", answer(LinkStatus::Ok), now_);
    CheckMemory memory = CheckMemory::load(kName, now_);
    const std::string edited = "http://a.invalid/ new words";
    // Records are kept by the whole line, description included, so the old wording is dropped and
    // the edited wording has no record.
    memory.keepOnly({edited, "http://a.invalid/kept"});
    memory.save(kName);
    const CheckMemory again = CheckMemory::load(kName, now_);
    EXPECT_EQ(again.find("http://a.invalid/ old words"), nullptr);
    EXPECT_EQ(again.find(edited), nullptr);
    EXPECT_NE(again.find("http://a.invalid/kept"), nullptr);
}

TEST_F(MemoryTest, TheFileKeepsTheLatestRecordsWithinItsBound) {
    // Records of lines of the longest remembered length, more than fit.
    CheckMemory memory = CheckMemory::load(kName, now_);
    // Each record costs about twice the line's bytes, in hex, plus about 40 for its other fields;
    // fit is roughly the count the bound allows, and ten more are written.
    const std::size_t fit = kMaxMemoryBytes / (2 * kMaxRememberedLineBytes + 40);
    for (std::size_t i = 0; i < fit + 10; ++i) {
        // Each line is numbered, then padded with 'x' to the longest length a record may hold.
        std::string line = "http://a.invalid/" + std::to_string(i) + ' ';
        line.resize(kMaxRememberedLineBytes, 'x');
        FetchOutcome ok = answer(LinkStatus::Ok);
        // Times run one second apart: i = 0 at now_ minus (fit + 10), the last at now_ minus 1.
        memory.remember(line, ok, now_ - static_cast<UnixSeconds>(fit + 10 - i));
    }
    // One byte over the limit: never remembered, as find() shows below.
    std::string tooLong(kMaxRememberedLineBytes + 1, 'y');
    FetchOutcome ok = answer(LinkStatus::Ok);
    memory.remember(tooLong, ok, now_);
    memory.save(kName);
    // The bound plus 64 bytes of slack.
    EXPECT_LE(std::filesystem::file_size(kName), kMaxMemoryBytes + 64);
    const CheckMemory again = CheckMemory::load(kName, now_);
    // Trimming to the bound leaves no record that the next load would reject.
    EXPECT_EQ(again.ignored(), 0u);
    EXPECT_EQ(again.find(tooLong), nullptr);
    auto line = [](std::size_t i) {
        std::string l = "http://a.invalid/" + std::to_string(i) + ' ';
        l.resize(kMaxRememberedLineBytes, 'x');
        return l;
    };
    EXPECT_EQ(again.find(line(0)), nullptr) << "the oldest is left out";
    EXPECT_NE(again.find(line(fit + 9)), nullptr) << "the latest is kept";
}

// One case of sinceSeconds: the text given and the seconds it must yield.
struct SinceValue {
    const char* name;
    const char* text;
    UnixSeconds seconds; // 0: refused
};

// A failure names the case.
void PrintTo(const SinceValue& c, std::ostream* os) {
    *os << c.name;
}

class SinceValues : public testing::TestWithParam<SinceValue> {};

TEST_P(SinceValues, AreHoursOrDays) {
    const std::optional<UnixSeconds> s = sinceSeconds(GetParam().text);
    // A refused text gives an empty optional, which value_or turns into the table's 0.
    EXPECT_EQ(s.value_or(0), GetParam().seconds);
}

// Only a positive whole number followed directly by a lower-case h or d is taken. 3653d is the
// most days accepted, 3654d is refused, and an hour count too large to hold is refused too.
INSTANTIATE_TEST_SUITE_P(
    Table, SinceValues,
    testing::Values(SinceValue{"twelve_hours", "12h", 12 * 3600},
                    SinceValue{"seven_days", "7d", 7 * kDay},
                    SinceValue{"thirty_days", "30d", 30 * kDay},
                    SinceValue{"ten_years", "3653d", 3653 * kDay}, SinceValue{"empty", "", 0},
                    SinceValue{"no_unit", "7", 0}, SinceValue{"no_number", "d", 0},
                    SinceValue{"minutes", "30m", 0}, SinceValue{"zero", "0d", 0},
                    SinceValue{"negative", "-7d", 0}, SinceValue{"fraction", "1.5d", 0},
                    SinceValue{"space", " 7d", 0}, SinceValue{"upper_case", "7D", 0},
                    SinceValue{"past_ten_years", "3654d", 0},
                    SinceValue{"overflow", "99999999999999999999h", 0}),
    CaseByName{});

TEST(SinceText, SaysTheDuration) {
    EXPECT_EQ(durationText(7 * kDay), "7 days");
    // One day is singular: "1 day".
    EXPECT_EQ(durationText(kDay), "1 day");
    EXPECT_EQ(durationText(12 * 3600), "12 hours");
}

// A record beside a sound one, as a hostile or damaged file may hold it.
struct HostileRecord {
    const char* name;
    std::string row; // without its line break
};

// A failure names the case.
void PrintTo(const HostileRecord& c, std::ostream* os) {
    *os << c.name;
}

class HostileRecords : public testing::TestWithParam<HostileRecord> {};

// A record as the file holds it after its header: the line in hex, status, since, last, runs and
// ask-again, separated by tabs, with one run and no ask-again by default.
std::string row(const std::string& line, const std::string& status, UnixSeconds since,
                UnixSeconds last, const std::string& runs = "1", const std::string& again = "0") {
    return hexField(line) + '\t' + status + '\t' + std::to_string(since) + '\t' +
           std::to_string(last) + '\t' + runs + '\t' + again;
}

// Defined before the table below, whose dates are built from it, so the test and the table share
// one moment.
const UnixSeconds kNow = std::time(nullptr);

TEST_P(HostileRecords, AreLeftOutAndCounted) {
    TempDir dir;
    writeBytes("Murvik.txt", "http://a.invalid/ one\r\n");
    const std::string sound = "http://a.invalid/sound";
    // The header, a sound GONE record of two runs, then the case's row.
    const std::string file = "limvar history 1\n" + row(sound, "GONE", kNow - kDay, kNow, "2") +
                             '\n' + GetParam().row + '\n';
    writeBytes(kName, file);
    const CheckMemory memory = CheckMemory::load(kName, kNow);
    // Exactly one record is left out, and the sound one keeps its two runs.
    EXPECT_EQ(memory.ignored(), 1u);
    ASSERT_NE(memory.find(sound), nullptr);
    EXPECT_EQ(memory.find(sound)->runs, 2);
    // Loading leaves the file unchanged, byte for byte.
    EXPECT_EQ(readBytes(kName), file) << "only read";
}

// In "the_sound_line_twice" the first record of the line stays and the later one is counted as
// left out, since runs must still be 2.
INSTANTIATE_TEST_SUITE_P(
    Table, HostileRecords,
    testing::Values(
        HostileRecord{"huge_line",
                      row(std::string(kMaxRememberedLineBytes + 1, 'h'), "OK", kNow, kNow)},
        HostileRecord{"empty_line", row("", "OK", kNow, kNow)},
        HostileRecord{"odd_hex",
                      "abc\tOK\t" + std::to_string(kNow) + '\t' + std::to_string(kNow) + "\t1\t0"},
        HostileRecord{"upper_case_hex",
                      "4A42\tOK\t" + std::to_string(kNow) + '\t' + std::to_string(kNow) + "\t1\t0"},
        HostileRecord{"control_byte_in_status", row("http://b.invalid/", "O\x1bK", kNow, kNow)},
        HostileRecord{"unknown_status", row("http://b.invalid/", "FINE", kNow, kNow)},
        HostileRecord{"transient_status", row("http://b.invalid/", "TIMEOUT", kNow, kNow)},
        HostileRecord{"skipped_status", row("http://b.invalid/", "SKIPPED", kNow, kNow)},
        HostileRecord{"date_in_letters",
                      hexField("http://b.invalid/") + "\tOK\t2026-11-03\t2026-11-03\t1\t0"},
        HostileRecord{"date_before_2000", row("http://b.invalid/", "OK", 1000, 1000)},
        HostileRecord{"date_in_the_future",
                      row("http://b.invalid/", "OK", kNow + 30 * kDay, kNow + 30 * kDay)},
        HostileRecord{"since_after_last", row("http://b.invalid/", "OK", kNow, kNow - kDay)},
        HostileRecord{"negative_date", row("http://b.invalid/", "OK", -5, kNow)},
        HostileRecord{"no_runs", row("http://b.invalid/", "OK", kNow, kNow, "0")},
        HostileRecord{"runs_past_bound", row("http://b.invalid/", "OK", kNow, kNow, "9999999999")},
        HostileRecord{"ask_again_not_a_flag",
                      row("http://b.invalid/", "OK", kNow, kNow, "1", "yes")},
        HostileRecord{"a_field_too_many", row("http://b.invalid/", "OK", kNow, kNow) + "\tmore"},
        HostileRecord{"a_field_too_few", hexField("http://b.invalid/") + "\tOK"},
        HostileRecord{"carriage_return", row("http://b.invalid/", "OK", kNow, kNow) + "\r"},
        HostileRecord{"the_sound_line_twice",
                      row("http://a.invalid/sound", "OK", kNow - 5 * kDay, kNow - 5 * kDay)},
        HostileRecord{"blank", ""}),
    CaseByName{});

// What stands at the memory's name and is not a memory: an error, the file
// left as it is.
struct ForeignEntry {
    // make builds what stands at the memory's name; says is a phrase the error must contain.
    const char* name;
    void (*make)();
    const char* says;
};

// A failure names the case.
void PrintTo(const ForeignEntry& c, std::ostream* os) {
    *os << c.name;
}

class ForeignMemory : public testing::TestWithParam<ForeignEntry> {};

TEST_P(ForeignMemory, IsRefusedAndLeftAlone) {
    TempDir dir;
    writeBytes("Murvik.txt", "http://a.invalid/ one\r\n");
    GetParam().make();
    // symlink_status sees a link as itself, not its target; comparing it afterwards shows load
    // neither removed nor replaced the entry.
    const auto before = std::filesystem::symlink_status(kName).type();
    try {
        CheckMemory::load(kName, kNow);
        // load must throw; returning at all fails the case.
        ADD_FAILURE() << "loaded";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().says), std::string::npos) << e.what();
        // Every refusal also tells the user to move the entry away.
        EXPECT_NE(std::string(e.what()).find("move it away"), std::string::npos) << e.what();
    }
    EXPECT_EQ(std::filesystem::symlink_status(kName).type(), before);
}

// Built at run time because the FIFO and link cases exist only off Windows.
std::vector<ForeignEntry> foreignEntries() {
    std::vector<ForeignEntry> all = {
        {"notes_of_the_user", [] { writeBytes(kName, "my notes\n"); },
         "is not the memory of past checks"},
        {"a_later_version", [] { writeBytes(kName, "limvar history 2\n"); },
         "is not the memory of past checks"},
        {"a_folder", [] { std::filesystem::create_directory(kName); },
         "is not a file that a check writes"},
        {"past_its_bound",
         [] {
             std::string big = "limvar history 1\n";
             // A sound header padded with line breaks past the bound: refused for its size alone.
             big.resize(kMaxMemoryBytes + 1024, '\n');
             writeBytes(kName, big);
         },
         "is larger than the memory of past checks may be"},
    };
#ifndef _WIN32
    // A failed ASSERT here ends only the lambda, not the test.
    all.push_back({"a_fifo", [] { ASSERT_EQ(mkfifo(kName.c_str(), 0600), 0); },
                   "is not a file that a check writes"});
    all.push_back({"a_link_to_a_memory",
                   [] {
                       writeBytes("elsewhere", "limvar history 1\n");
                       // The link points at a valid memory and is refused all the same: the kind
                       // of entry decides, not its content.
                       std::filesystem::create_symlink("elsewhere", kName);
                   },
                   "is not a file that a check writes"});
#endif
    return all;
}

INSTANTIATE_TEST_SUITE_P(Table, ForeignMemory, testing::ValuesIn(foreignEntries()), CaseByName{});

} // namespace
