// `limvar dups`: the three levels, what --apply removes, and that every
// other byte of the list stays.
#include "care/duplicates.h"
#include "care/dups_run.h"
#include "links/filter_scan.h"
#include "links/normalised_address.h"
#include "tests/support/case_name.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>

using namespace limvar;

namespace {

// One row of the table below: two addresses, and whether normalisedAddress must give both the same
// string.
struct Normalised {
    const char* name;
    const char* a;
    const char* b;
    bool same;
};

class NormalisedAddresses : public testing::TestWithParam<Normalised> {};

// Compares the two normalised strings, and prints both on a failure so the difference shows.
TEST_P(NormalisedAddresses, AreAlikeOrNot) {
    EXPECT_EQ(normalisedAddress(GetParam().a) == normalisedAddress(GetParam().b), GetParam().same)
        << normalisedAddress(GetParam().a) << " / " << normalisedAddress(GetParam().b);
}

// The table's rule, case by case: scheme and host case, default ports, an empty fragment, a
// trailing slash, www and http against https are dropped, as are utm_, fbclid and gclid
// parameters; path case, other ports, a real fragment and any other parameter count, and local
// paths stay byte for byte, so two paths differing only in case differ.
INSTANTIATE_TEST_SUITE_P(
    Table, NormalisedAddresses,
    testing::Values(
        Normalised{"scheme_case", "HTTP://example.org/a", "http://example.org/a", true},
        Normalised{"host_case", "http://Example.ORG/a", "http://example.org/a", true},
        Normalised{"path_case_counts", "http://example.org/A", "http://example.org/a", false},
        Normalised{"default_port", "http://example.org:80/a", "http://example.org/a", true},
        Normalised{"https_port", "https://example.org:443/a", "https://example.org/a", true},
        Normalised{"other_port_counts", "http://example.org:8080/a", "http://example.org/a", false},
        Normalised{"empty_fragment", "http://example.org/a#", "http://example.org/a", true},
        Normalised{"fragment_counts", "http://example.org/a#x", "http://example.org/a", false},
        Normalised{"trailing_slash", "http://example.org/a/", "http://example.org/a", true},
        Normalised{"bare_host_slash", "http://example.org/", "http://example.org", true},
        Normalised{"www", "http://www.example.org/a", "http://example.org/a", true},
        Normalised{"www_without_scheme", "www.example.org/a", "https://example.org/a", true},
        Normalised{"http_https", "http://example.org/a", "https://example.org/a", true},
        Normalised{"utm", "http://example.org/a?utm_source=x&utm_medium=y", "http://example.org/a",
                   true},
        Normalised{"fbclid_gclid", "http://example.org/a?id=3&fbclid=1&gclid=2",
                   "http://example.org/a?id=3", true},
        Normalised{"other_parameter_counts", "http://example.org/a?id=3", "http://example.org/a",
                   false},
        Normalised{"local_paths_only_as_they_are", "C:\\Docs\\a.txt", "c:\\docs\\a.txt", false}),
    CaseByName{});

TEST(FindDuplicates, SortsLinesIntoTheThreeLevels) {
    const std::string data = "http://a.org/x first\r\n"       // 0
                             "C:\\file.txt\r\n"               // 1
                             "http://a.org/x first\r\n"       // 2: same line as 0
                             "http://b.org/ one\r\n"          // 3
                             "http://b.org/ two\r\n"          // 4: same address as 3
                             "https://www.b.org other\r\n"    // 5: probably 3, 4
                             "\r\n"                           // 6: no address
                             "\r\n"                           // 7
                             " description only\r\n"          // 8
                             "http://c.org/?utm_source=z\r\n" // 9
                             "http://c.org\r\n";              // 10: probably 9
    const std::vector<DuplicateGroup> groups = findDuplicates(data);
    // Groups come ordered by level, then by first line: one same-line group, one same-address
    // group, two probable ones.
    ASSERT_EQ(groups.size(), 4u);
    EXPECT_EQ(groups[0].level, DuplicateLevel::SameLine);
    EXPECT_EQ(groups[0].lines, (std::vector<long long>{0, 2}));
    EXPECT_EQ(groups[1].level, DuplicateLevel::SameAddress);
    EXPECT_EQ(groups[1].lines, (std::vector<long long>{3, 4}));
    // A probable group also takes in lines already grouped at a stricter level: 3 and 4 appear
    // again beside 5.
    EXPECT_EQ(groups[2].level, DuplicateLevel::Probably);
    EXPECT_EQ(groups[2].lines, (std::vector<long long>{3, 4, 5}));
    EXPECT_EQ(groups[3].level, DuplicateLevel::Probably);
    EXPECT_EQ(groups[3].lines, (std::vector<long long>{9, 10}));
}

// The addresses differ only in utm_source, which normalising drops, so no two lines are alike byte
// for byte: no same-line or same-address group, only one probable group of all 1000 lines.
TEST(FindDuplicates, AThousandAddressesWrittenAlikeAreOneGroup) {
    std::string data;
    for (int i = 0; i < 1000; ++i)
        data += "http://d.org/?utm_source=" + std::to_string(i) + "\r\n";
    const std::vector<DuplicateGroup> groups = findDuplicates(data);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].level, DuplicateLevel::Probably);
    EXPECT_EQ(groups[0].lines.size(), 1000u);
}

// A list of a megabyte or more is read in two halves at once, the second
// from the first line that begins after the middle: wherever the middle
// falls, and whether a Ctrl-Z ends what is readable before it or after it,
// the file gives the groups its bytes give.
struct Middle {
    const char* name;
    // Tells whether the byte at index middle is the kind of place this case wants the list's
    // middle to fall on.
    bool (*at)(const std::string& list, std::size_t middle);
    double ctrlZ; // where a Ctrl-Z stands, as a part of the list; 0: none
};

class ListHalves : public testing::TestWithParam<Middle> {};

TEST_P(ListHalves, GiveTheGroupsOfTheWholeList) {
    TempDir dir;
    // 20,000 pages, each in a later line again (another description) and
    // written another way; some lines end with a bare CR, some have no
    // address.
    std::string list;
    // Each pass makes the pad line one byte longer, shifting every later byte by one, until the
    // middle (size / 2) lands on the wanted kind of byte; 400 passes is the bound on the search.
    for (int pad = 0;; ++pad) {
        list = "http://pad.org/" + std::string(static_cast<std::size_t>(pad), 'p') + "\r\n";
        // The first copies: every seventh ends with a bare CR, and every eleventh is followed by a
        // line with no address.
        for (int i = 0; i < 20'000; ++i)
            list += "http://example.org/page" + std::to_string(i) + " first" +
                    (i % 7 == 0 ? "\r" : "\r\n") + (i % 11 == 0 ? " no address\r\n" : "");
        // The later copies, with the other description: every third written with https, www and an
        // upper-case host, every fifth with a trailing slash, every even one ending with a bare
        // CR. Each page thus makes exactly one group, same-address or probable.
        for (int i = 0; i < 20'000; ++i)
            list += (i % 3 == 0 ? "https://www.EXAMPLE.org/page" : "http://example.org/page") +
                    std::to_string(i) + (i % 5 == 0 ? "/" : "") + " again" +
                    (i % 2 == 0 ? "\r" : "\r\n");
        if (GetParam().at(list, list.size() / 2))
            break;
        ASSERT_LT(pad, 400) << "no list puts its middle there";
    }
    // The list must be long enough to be read in halves, per the note above the Middle struct.
    ASSERT_GE(list.size(), 4 * kFilterBlockSize);
    // The Ctrl-Z overwrites one byte at 30% or 70% of the list; it cuts groups short, so the count
    // of 20,000 is checked only without it.
    if (GetParam().ctrlZ > 0)
        list[static_cast<std::size_t>(static_cast<double>(list.size()) * GetParam().ctrlZ)] =
            '\x1A';
    writeBytes("Murvik.txt", list);

    // The in-memory function, given the very same bytes, Ctrl-Z included, is the reference that
    // the read of the file must match group for group.
    const std::vector<DuplicateGroup> expected = findDuplicates(list);
    // The file's result is flat: each group holds a [from, to) range into found.lines and
    // found.texts.
    const FileDuplicates file = findFileDuplicates("Murvik.txt");
    const DuplicateGroups& found = file.found;
    ASSERT_EQ(found.groups.size(), expected.size());
    if (GetParam().ctrlZ == 0) {
        ASSERT_EQ(expected.size(), 20'000u); // a group for each page
    }
    for (std::size_t g = 0; g < expected.size(); ++g) {
        const DuplicateGroups::Group& group = found.groups[g];
        EXPECT_EQ(group.level, expected[g].level) << g;
        // The group's slice of line numbers against the lines of the same group in the reference.
        EXPECT_EQ(
            std::vector<long long>(found.lines.begin() + static_cast<std::ptrdiff_t>(group.from),
                                   found.lines.begin() + static_cast<std::ptrdiff_t>(group.to)),
            expected[g].lines)
            << g;
        // The texts, compared as views, must match too, so each line's text comes out whole.
        EXPECT_EQ(std::vector<std::string_view>(
                      found.texts.begin() + static_cast<std::ptrdiff_t>(group.from),
                      found.texts.begin() + static_cast<std::ptrdiff_t>(group.to)),
                  expected[g].texts)
            << g;
    }
}

// The middle is the CR of a CR LF; reading m + 1 is in range since the middle of a list this long
// is far from its end.
bool atCrOfCrLf(const std::string& l, std::size_t m) {
    return l[m] == '\r' && l[m + 1] == '\n';
}
// The middle is the LF of a CR LF, which ends the line.
bool atLfOfCrLf(const std::string& l, std::size_t m) {
    return l[m] == '\n' && l[m - 1] == '\r';
}
// The middle is a CR that ends a line by itself.
bool atBareCr(const std::string& l, std::size_t m) {
    return l[m] == '\r' && l[m + 1] != '\n';
}
// The middle is the first byte after a bare CR, where a line begins.
bool afterBareCr(const std::string& l, std::size_t m) {
    return l[m - 1] == '\r' && l[m] != '\n';
}
// The middle is neither a line end nor the byte right after a CR.
bool inALine(const std::string& l, std::size_t m) {
    return l[m] != '\r' && l[m] != '\n' && l[m - 1] != '\r';
}

// The two Ctrl-Z cases put the middle in a line and the Ctrl-Z before or after it.
INSTANTIATE_TEST_SUITE_P(Table, ListHalves,
                         testing::Values(Middle{"at_the_cr_of_a_cr_lf", atCrOfCrLf, 0},
                                         Middle{"at_the_lf_of_a_cr_lf", atLfOfCrLf, 0},
                                         Middle{"at_a_bare_cr", atBareCr, 0},
                                         Middle{"after_a_bare_cr", afterBareCr, 0},
                                         Middle{"in_a_line", inALine, 0},
                                         Middle{"ctrl_z_in_the_first_half", inALine, 0.3},
                                         Middle{"ctrl_z_in_the_second_half", inALine, 0.7}),
                         CaseByName{});

// Report changes nothing, Apply removes lines, Join removes them and joins their words; run() maps
// these onto DupsOptions.apply and join.
enum class Mode { Report, Apply, Join };
void PrintTo(Mode mode, std::ostream* os) {
    *os << (mode == Mode::Report ? "report" : mode == Mode::Apply ? "apply" : "join");
}

// Runs the dups command on Murvik.txt and watches the moment before it writes.
class DupsApply : public testing::Test {
protected:
    TempDir dir_;
    // Returns the report text; the exit status goes to *status when one is asked for.
    std::string run(Mode mode, int* status = nullptr) {
        std::ostringstream out;
        DupsOptions options;
        options.apply = mode != Mode::Report;
        options.join = mode == Mode::Join;
        // Called just before the command changes the file: it counts the changes and, when
        // meanwhile_ is set, rewrites the list as another program would between the report and the
        // change.
        options.beforeChange = [this] {
            ++copies_;
            if (meanwhile_)
                writeBytes("Murvik.txt", *meanwhile_);
        };
        // The tests expect 1 whenever any group is found, even when nothing is removed.
        const int s = runDups(options, out);
        if (status)
            *status = s;
        return out.str();
    }
    // true means Apply, false Report.
    std::string run(bool apply, int* status = nullptr) {
        return run(apply ? Mode::Apply : Mode::Report, status);
    }
    // How often beforeChange ran; 0 means the command never set out to write.
    int copies_ = 0;
    std::optional<std::string> meanwhile_; // what the list becomes before the change
};

TEST_F(DupsApply, ReportsWithoutChangingAnything) {
    const std::string list = "http://a.org/x one\r\nhttp://a.org/x one\r\nhttp://A.org/x\r\n";
    writeBytes("Murvik.txt", list);
    int status = 0;
    // The report numbers lines from 1, unlike findDuplicates.
    const std::string out = run(false, &status);
    EXPECT_EQ(status, 1);
    EXPECT_NE(out.find("same line: lines 1, 2\n  1 http://a.org/x one\n  2 http://a.org/x one\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("probably the same page: lines 1, 2, 3\n"), std::string::npos) << out;
    EXPECT_NE(out.find("1 line would go with --apply"), std::string::npos) << out;
    EXPECT_EQ(readBytes("Murvik.txt"), list);
    EXPECT_EQ(copies_, 0);
}

TEST_F(DupsApply, RemovesTheLaterLinesAndKeepsEveryOtherByte) {
    // Every kind of line the file may hold around the groups: bytes of the
    // whole code page, a bare LF, a tab, an empty line, a bare CR, a last
    // line without its line end, and what follows a Ctrl-Z.
    std::string all;
    // Every byte from 0x20 to 0xFF, so no byte of the code page is lost when the file is
    // rewritten.
    for (int c = 0x20; c < 0x100; ++c)
        all += static_cast<char>(c);
    const std::vector<std::string> keep = {
        "http://a.org/x Первая",
        "ftp.x.org\tтаб",
        "",
        "все байты " + all,
        "http://b.org/ one",
        "https://www.b.org/ probably, stays",
        "bare\nLF",
    };
    std::string list = keep[0] + "\r\n" + keep[1] + "\r\n" + "http://a.org/x Первая\r\n" + keep[2] +
                       "\r\n" + keep[3] + "\r" + keep[4] + "\r\n" + "http://b.org/ two\r\n" +
                       keep[5] + "\r\n" + keep[6] + "\r\n" + "http://b.org/ two";
    // Past the Ctrl-Z nothing is grouped: this line has the same address as "one" and must still
    // stay untouched.
    const std::string tail = "\x1A"
                             "http://b.org/ after Ctrl-Z\r\n";
    writeBytes("Murvik.txt", list + tail);
    int status = 0;
    const std::string out = run(true, &status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(copies_, 1);
    // "two" says what "one" does not: it stays, and its later copy goes.
    EXPECT_NE(out.find("removed 2 lines"), std::string::npos) << out;
    // The removed last line had no line end, so the tail follows keep[6]'s CR LF directly.
    const std::string expected = keep[0] + "\r\n" + keep[1] + "\r\n" + keep[2] + "\r\n" + keep[3] +
                                 "\r" + keep[4] + "\r\n" + "http://b.org/ two\r\n" + keep[5] +
                                 "\r\n" + keep[6] + "\r\n" + tail;
    EXPECT_EQ(readBytes("Murvik.txt"), expected);
}

// What --apply removes and what it leaves to a person, and what --join
// makes of the rest: a line goes only when its words stay in the list.
struct ApplyCase {
    const char* name;
    Mode mode;
    std::string list;
    std::string after;
    std::vector<std::string> said; // parts of the report
};
void PrintTo(const ApplyCase& c, std::ostream* os) {
    *os << c.name;
}

class DupsCases : public DupsApply, public testing::WithParamInterface<ApplyCase> {};

// beforeChange runs once exactly when the list's bytes must change, and never otherwise.
TEST_P(DupsCases, RemoveOnlyWhatAddsNothing) {
    const ApplyCase& c = GetParam();
    writeBytes("Murvik.txt", c.list);
    int status = 0;
    const std::string out = run(c.mode, &status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(readBytes("Murvik.txt"), c.after) << out;
    EXPECT_EQ(copies_, c.after == c.list ? 0 : 1);
    for (const std::string& part : c.said)
        EXPECT_NE(out.find(part), std::string::npos) << "no \"" << part << "\" in\n" << out;
}

// Every case uses this one address, so each list is one same-address group.
const std::string kA = "http://a.org/";

// A group of more than a few lines: seventeen that say something else, and
// repeats of two of its lines.
std::string largeGroup(bool withRepeats) {
    // Eighteen lines with distinct words; the repeats add a copy of w3 and of the first line,
    // twenty lines in all. --apply removes those two, and w0 to w16 stay for a person.
    std::string list = kA + " one\r\n";
    for (int i = 0; i < 17; ++i)
        list += kA + " w" + std::to_string(i) + "\r\n";
    return withRepeats ? list + kA + " w3\r\n" + kA + " one\r\n" : list;
}

// "Held" is letter for letter (News and news differ) and is judged against the first line of the
// group only. Join adds each new description to the first line after " | ", drops a line whose
// words the joined line already holds, and leaves probable groups alone.
INSTANTIATE_TEST_SUITE_P(
    Table, DupsCases,
    testing::Values(
        ApplyCase{"exact_repeats_go",
                  Mode::Apply,
                  kA + " x\r\n" + kA + " x\r\n" + kA + " x\r\n",
                  kA + " x\r\n",
                  {"removed 2 lines\n"}},
        ApplyCase{"other_words_stay",
                  Mode::Apply,
                  kA + " one\r\n" + kA + " two\r\n",
                  kA + " one\r\n" + kA + " two\r\n",
                  {"  needs a person: line 2 says what line 1 does not\n", "nothing to remove\n",
                   "1 line says what the first line of its group does not: --apply leaves it, "
                   "--apply --join adds its words to that line\n"}},
        ApplyCase{"an_empty_description_goes",
                  Mode::Apply,
                  kA + " one\r\n" + kA + "\r\n" + kA + " \t \r\n",
                  kA + " one\r\n",
                  {"removed 2 lines\n"}},
        ApplyCase{"words_the_first_line_holds_go",
                  Mode::Apply,
                  kA + " daily sports news\r\n" + kA + "  sports \r\n",
                  kA + " daily sports news\r\n",
                  {"removed 1 line\n"}},
        ApplyCase{"held_is_letter_for_letter",
                  Mode::Apply,
                  kA + " News\r\n" + kA + " news\r\n" + kA + " \xCD\xEE\xE2\xEE\xF1\xF2\xE8\r\n",
                  kA + " News\r\n" + kA + " news\r\n" + kA + " \xCD\xEE\xE2\xEE\xF1\xF2\xE8\r\n",
                  {"  needs a person: lines 2, 3 say what line 1 does not\n"}},
        ApplyCase{"held_only_in_the_first_line",
                  Mode::Apply,
                  kA + " one\r\n" + kA + " two three\r\n" + kA + " three\r\n",
                  kA + " one\r\n" + kA + " two three\r\n" + kA + " three\r\n",
                  {"  needs a person: lines 2, 3 say what line 1 does not\n"}},
        ApplyCase{"a_repeat_of_a_line_that_stays_goes",
                  Mode::Apply,
                  kA + " one\r\n" + kA + " two\r\n" + kA + " two\r\n",
                  kA + " one\r\n" + kA + " two\r\n",
                  {"removed 1 line\n", "  needs a person: line 2 says"}},
        ApplyCase{
            "a_large_group_finds_its_repeats",
            Mode::Apply,
            largeGroup(true),
            largeGroup(false),
            {"removed 2 lines\n",
             "17 lines say what the first line of their group does not: --apply leaves them"}},
        ApplyCase{"a_report_changes_nothing",
                  Mode::Report,
                  kA + " one\r\n" + kA + " one\r\n" + kA + " two\r\n",
                  kA + " one\r\n" + kA + " one\r\n" + kA + " two\r\n",
                  {"1 line would go with --apply: each adds nothing to a line that stays\n",
                   "  needs a person: line 3 says what line 1 does not\n"}},
        ApplyCase{"join_adds_the_words_to_the_first_line",
                  Mode::Join,
                  kA + " one\r\n" + kA + " two\r\n" + kA + " one\r\n" + kA + " three \r\n",
                  kA + " one | two | three\r\n",
                  {"removed 3 lines, the words of 2 of them joined into 1 line\n"}},
        ApplyCase{"join_into_a_line_without_a_description",
                  Mode::Join,
                  kA + "\r\n" + kA + " two\r\n",
                  kA + " two\r\n",
                  {"removed 1 line, the words of 1 of them joined into 1 line\n"}},
        ApplyCase{"join_takes_each_word_once",
                  Mode::Join,
                  kA + " one\r\n" + kA + " two three\r\n" + kA + " three\r\n",
                  kA + " one | two three\r\n",
                  {"removed 2 lines"}},
        ApplyCase{"join_keeps_every_byte_of_the_words",
                  Mode::Join,
                  kA + " one\r\n" + kA + " tab\there\nLF *star\r\n",
                  kA + " one | tab\there\nLF *star\r\n",
                  {"removed 1 line"}},
        ApplyCase{"join_leaves_probable_pages",
                  Mode::Join,
                  kA + " one\r\nhttps://www.a.org/ two\r\n",
                  kA + " one\r\nhttps://www.a.org/ two\r\n",
                  {"nothing to remove\n"}}),
    CaseByName{});

// Another program changes the line that holds a later line's words between
// the report and the change: the later line stays, and is counted.
class ChangedMeanwhile : public DupsApply, public testing::WithParamInterface<Mode> {};

TEST_P(ChangedMeanwhile, ALineStaysWhenTheLineHoldingItsWordsChanged) {
    const std::string list = kA + " one two\r\n" + kA + " two\r\n" + kA + " three\r\n";
    writeBytes("Murvik.txt", list);
    meanwhile_ = kA + " one\r\n" + kA + " two\r\n" + kA + " three\r\n";
    const std::string out = run(GetParam());
    EXPECT_EQ(copies_, 1);
    EXPECT_EQ(readBytes("Murvik.txt"), *meanwhile_) << out;
    EXPECT_NE(out.find(GetParam() == Mode::Join ? "removed 0 lines; 2 stay: they, or the line that "
                                                  "holds their words, changed meanwhile\n"
                                                : "removed 0 lines; 1 stay: they, or the line that "
                                                  "holds their words, changed meanwhile\n"),
              std::string::npos)
        << out;
}

INSTANTIATE_TEST_SUITE_P(Modes, ChangedMeanwhile, testing::Values(Mode::Apply, Mode::Join),
                         [](const auto& info) {
                             return std::string(info.param == Mode::Join ? "join" : "apply");
                         });

// The command reads the list twice, in blocks of 256 KiB, the second time
// only for the groups' lines: a line that a block's end cuts, and one longer
// than a block, are grouped and shown whole, and --apply removes the later
// copies.
TEST_F(DupsApply, LinesAcrossTheReadsBlocksStayWhole) {
    // 16 bytes of address and space, then 300: 316 bytes, whose copy below is made to cross a
    // block's end.
    const std::string cut = "http://cut.org/ " + std::string(300, 'c');
    const std::string longLine = "http://long.org/ " + std::string(600'000, 'l');
    const std::size_t blockEnd = 4 * kFilterBlockSize;
    std::string list = cut + "\r\n" + longLine + "\r\n";
    // Filler lines, each with an address of its own, so none of them groups.
    while (list.size() < blockEnd - cut.size() / 2)
        list += "http://filler.org/" + std::to_string(list.size()) + "\r\n";
    // The cut may fall inside a filler line; the CR LF added after it leaves the list at blockEnd
    // - 158, so the copy of cut begins 158 bytes before the end of the block and ends 158 after
    // it.
    list.resize(blockEnd - cut.size() / 2 - 2);
    list += "\r\n";
    const std::size_t atCut = list.size(); // the copy of cut spans the end of a block
    ASSERT_LT(atCut, blockEnd);
    ASSERT_GT(atCut + cut.size(), blockEnd);
    list += cut + "\r\n" + longLine + "\r\n";
    writeBytes("Murvik.txt", list);
    const std::string out = run(false);
    // Every line ends with CR LF, so the count of CRs is the number of the final line: with N CRs
    // the copy of cut is line N - 1 and the copy of longLine is line N.
    long long lines = 0;
    for (char c : list)
        lines += c == '\r';
    const std::string last = std::to_string(lines - 1);
    const std::string beforeLast = std::to_string(lines);
    EXPECT_NE(
        out.find("same line: lines 1, " + last + "\n  1 " + cut + "\n  " + last + " " + cut + "\n"),
        std::string::npos)
        << out.substr(0, 1000);
    EXPECT_NE(out.find("same line: lines 2, " + beforeLast + "\n  2 " + longLine + "\n  " +
                       beforeLast + " " + longLine + "\n"),
              std::string::npos);
    // Only the two groups: no filler line groups with anything.
    EXPECT_NE(out.find("2 groups:"), std::string::npos);
    run(true);
    // Both copies lie after atCut, so removing them leaves exactly the bytes before it.
    EXPECT_EQ(readBytes("Murvik.txt"), list.substr(0, atCut));
}

TEST_F(DupsApply, NothingToDoWritesNothing) {
    // A trailing slash and http against https differ: a probable group only, which no mode ever
    // removes.
    const std::string list = "http://a.org/ one\r\nhttps://a.org two\r\n";
    writeBytes("Murvik.txt", list);
    int status = 0;
    const std::string out = run(true, &status);
    EXPECT_EQ(status, 1); // a probable group is found, and never removed
    EXPECT_NE(out.find("nothing to remove"), std::string::npos) << out;
    EXPECT_EQ(readBytes("Murvik.txt"), list);
    EXPECT_EQ(copies_, 0);
}

} // namespace
