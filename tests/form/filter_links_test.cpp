// "Фильтр" and "Показать Все" on the window in memory.
#include "tests/form/form_fixture.h"

#include "tests/support/case_name.h"
#include "tests/support/held_file.h"

#include <filesystem>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {

// A small list in Windows-1251, one line per entry, in file order.
const std::vector<std::string> kLines = {
    "http://Example.org/Page \xCC\xEE\xE9 \xD1\xE0\xE9\xF2",              // Мой Сайт
    "ftp://files.example.ORG/Docs \xD4\xE0\xE9\xEB\xFB \xA8\xCB\xCA\xC8", // Файлы ЁЛКИ
    "C:\\\xCC\xEE\xE8*\xE4\xEE\xEA\xF3\xEC\xE5\xED\xF2\xFB", // C:\Мои*документы
    "http://news.example.org \xED\xEE\xE2\xEE\xF1\xF2\xE8 \xE4\xED\xFF", // новости дня
    "",
    "http://\xB8\xE6\xE8\xEA.\xF0\xF4/ \xA8\xE6\xE8\xEA \xE2 \xF2\xF3\xEC\xE0\xED\xE5", // ёжик.рф/
                                                                                        // Ёжик в
                                                                                        // тумане
    "http://elki.example/ \xE5\xEB\xEA\xE8", // елки
};
// After the Ctrl-Z: never read, though it holds every text of the table.
const std::string kAfterCtrlZ = "Example \xD1\xE0\xE9\xF2 \xA8\xCB\xCA\xC8 hidden\r\n";

// Each entry is followed by CRLF, so the empty entry becomes a bare CRLF. Then come a Ctrl-Z and a
// tail that must never reach the list. The tests compare the file with this same string afterwards
// to show that the filter wrote nothing.
std::string fixtureFile() {
    std::string data;
    for (const std::string& line : kLines)
        data += line + "\r\n";
    return data + "\x1A" + kAfterCtrlZ;
}

// One row of the filter table: the name printed for the case, the text typed into the box, and the
// rows expected, as indices into kLines in file order.
struct FilterCase {
    const char* name;
    std::string text;
    std::vector<long long> lines; // indices into kLines
};

// gtest prints a failing case by this name instead of dumping the struct's bytes.
void PrintTo(const FilterCase& c, std::ostream* os) {
    *os << c.name;
}

class FilterTable : public FormTest, public ::testing::WithParamInterface<FilterCase> {};

} // namespace

TEST_P(FilterTable, ShowsTheMatchingLinesAsStoredWithTheCount) {
    writeBytes("Murvik.txt", fixtureFile());
    startForm();
    // The label gets a text first, so the later check that it is empty shows that the filter
    // clears it.
    form().get<Label1>().SetCaption(u"old message");
    type(GetParam().text);
    press(form().get<Button5>());

    std::vector<std::string> expected;
    std::vector<long long> expectedFileLines;
    // kLines is the file in order with one entry per line, so an index doubles as the row's file
    // line, counted from zero.
    for (long long i : GetParam().lines) {
        expected.push_back(kLines[static_cast<std::size_t>(i)]);
        expectedFileLines.push_back(i);
    }
    EXPECT_THAT(listLines(), ElementsAreArray(expected));
    std::vector<long long> fileLines;
    for (int i = 0; i < form().get<ListBox1>().Count(); ++i)
        fileLines.push_back(form().get<ListBox1>().FileLine(i));
    EXPECT_THAT(fileLines, ElementsAreArray(expectedFileLines)) << "each row knows its file line";
    EXPECT_EQ(label1(), "");
    EXPECT_EQ(label2(), countText(static_cast<int>(expected.size())));
    EXPECT_EQ(edit1(), GetParam().text) << "the address box keeps the text";
    EXPECT_EQ(beeps(), 0);
    EXPECT_THAT(errors(), IsEmpty());
    // The bytes on disk must be unchanged, Ctrl-Z and tail included.
    EXPECT_EQ(readBytes("Murvik.txt"), fixtureFile());
}

INSTANTIATE_TEST_SUITE_P(Filters, FilterTable,
                         ::testing::Values(FilterCase{"LatinSmall", "example.org", {0, 1, 3}},
                                           FilterCase{"LatinCapitals", "EXAMPLE.ORG/PAGE", {0}},
                                           FilterCase{"CyrillicCapitals", "САЙТ", {0}},
                                           FilterCase{"CyrillicSmall", "мой сайт", {0}},
                                           FilterCase{"CyrillicMixed", "НоВоСтИ", {3}},
                                           FilterCase{"YoSmallFindsCapital", "ёлки", {1}},
                                           FilterCase{"YoCapitalFindsBoth", "ЁЖИК", {5}},
                                           FilterCase{"YeIsNotYo", "ЕЛКИ", {6}},
                                           FilterCase{"DescriptionOnly", "тумане", {5}},
                                           FilterCase{"StarAsStored", "мои*ДОКУМЕНТЫ", {2}},
                                           FilterCase{"SpaceDoesNotFindAStar", "мои документы", {}},
                                           FilterCase{"EmptyBoxShowsNothing", "", {}},
                                           FilterCase{"NothingAfterCtrlZ", "hidden", {}},
                                           FilterCase{"NoMatch", "nothing like it", {}},
                                           FilterCase{"TextTheCodePageCannotHold", "中文", {}}),
                         CaseByName{});

// The file is removed after the form has started, so the filter meets a missing file. It must end
// with an empty list and both labels blank, with no error box and no file made.
TEST_F(FormTest, FilterWithNoListFileLeavesListAndLabelsEmpty) {
    writeBytes("Murvik.txt", "a\r\nb\r\n");
    startForm();
    form().get<Label1>().SetCaption(u"old message");
    std::filesystem::remove("Murvik.txt");
    type("a");
    press(form().get<Button5>());
    EXPECT_EQ(form().get<ListBox1>().Count(), 0);
    EXPECT_EQ(label1(), "");
    EXPECT_EQ(label2(), "");
    EXPECT_FALSE(std::filesystem::exists("Murvik.txt")) << "the filter creates no list file";
    EXPECT_THAT(errors(), IsEmpty());
}

// The three cases straddle the limit. 50000 matches show all of them with no message. Both 50001
// and 50002 show 50001 rows, with the message and a single beep.
TEST_F(FormTest, MoreThan50000MatchesShowTheFirst50001WithAMessageAndOneBeep) {
    struct {
        int matching;
        int shown;
        bool tooMany;
    } cases[] = {{50000, 50000, false}, {50001, 50001, true}, {50002, 50001, true}};
    for (auto c : cases) {
        std::string data = "other\r\n";
        for (int i = 0; i < c.matching; ++i)
            data += "http://x/" + std::to_string(i) + " \xD1\xF1\xFB\xEB\xEA\xE0\r\n"; // Ссылка
        data += "other\r\n";
        writeBytes("Murvik.txt", data);
        startForm();
        // The counter is zeroed after each start, so it covers only this case's filter press.
        beeps() = 0;
        type("ссылка");
        press(form().get<Button5>());
        EXPECT_EQ(form().get<ListBox1>().Count(), c.shown) << c.matching;
        EXPECT_EQ(form().get<ListBox1>().Line(c.shown - 1),
                  "http://x/" + std::to_string(c.shown - 1) + " \xD1\xF1\xFB\xEB\xEA\xE0");
        EXPECT_EQ(form().get<ListBox1>().FileLine(c.shown - 1), c.shown);
        EXPECT_EQ(label1(), c.tooMany ? "Найдено слишком много!" : "") << c.matching;
        EXPECT_EQ(beeps(), c.tooMany ? 1 : 0) << c.matching;
        EXPECT_EQ(label2(), countText(c.shown));
    }
}

// "Показать Все" restores every row with its file line equal to its row index and updates the
// count. Label1 keeps whatever the filter left there.
TEST_F(FormTest, ShowAllAfterAFilterBringsBackTheWholeList) {
    writeBytes("Murvik.txt", fixtureFile());
    startForm();
    type("САЙТ");
    press(form().get<Button5>());
    ASSERT_EQ(form().get<ListBox1>().Count(), 1);
    form().get<Label1>().SetCaption(u"left by the filter");
    press(form().get<Button6>());
    EXPECT_THAT(listLines(), ElementsAreArray(kLines));
    for (int i = 0; i < form().get<ListBox1>().Count(); ++i)
        EXPECT_EQ(form().get<ListBox1>().FileLine(i), i);
    EXPECT_EQ(label1(), "left by the filter");
    EXPECT_EQ(label2(), countText(static_cast<int>(kLines.size())));
}

// The file stays held open for writing while the filter runs. The error box must show that text,
// and the list and count must be left empty.
TEST_F(FormTest, AFileHeldByAWriterShowsTheErrorAndLeavesTheCountEmpty) {
    writeBytes("Murvik.txt", fixtureFile());
    startForm();
    HeldByAWriter writer("Murvik.txt");
    ASSERT_TRUE(writer.held());
    type("example");
    press(form().get<Button5>());
    // The hold is released straight after the press, so it spans only the filter.
    writer.release();
    EXPECT_THAT(errors(), ElementsAre("I/O error 32."));
    EXPECT_EQ(form().get<ListBox1>().Count(), 0);
    EXPECT_EQ(label2(), "");
}

// A filtered row is split as stored: the address before the first space goes to the box, and the
// rest, leading space kept, goes to Label1.
TEST_F(FormTest, AFilteredLineIsSelectedAsStored) {
    writeBytes("Murvik.txt", fixtureFile());
    startForm();
    type("САЙТ");
    press(form().get<Button5>());
    clickLine(0);
    EXPECT_EQ(edit1(), "http://Example.org/Page");
    EXPECT_EQ(label1(), " Мой Сайт");
}

// "Удалить запись" in a filter's result: that line leaves the file, and the
// result is filtered anew by the same text, with the following match
// selected, or nothing after the first or the last match.
struct FilteredDeleteCase {
    const char* name;
    // An index into the filtered rows, not into the file.
    int row;
    // The file's expected bytes after the delete.
    std::string after;
    std::vector<std::string> shown;
    // The expected ItemIndex after the delete; -1 means no row is selected.
    int selectedAfter;
};
void PrintTo(const FilteredDeleteCase& c, std::ostream* os) {
    *os << c.name;
}

class DeleteInAFilter : public FormTest,
                        public ::testing::WithParamInterface<FilteredDeleteCase> {};

const std::string kSiteList = "Alpha\r\nbeta Site\r\nGamma\r\nDelta SITE\r\nzeta site\r\nEta\r\n";

TEST_P(DeleteInAFilter, ShowsTheResultAgainWithTheFollowingMatchSelected) {
    const FilteredDeleteCase& c = GetParam();
    writeBytes("Murvik.txt", kSiteList);
    startForm();
    type("site");
    press(form().get<Button5>());
    ASSERT_THAT(listLines(), ElementsAre("beta Site", "Delta SITE", "zeta site"));
    clickLine(c.row);
    press(form().get<Button8>());
    EXPECT_EQ(readBytes("Murvik.txt"), c.after);
    // The backup holds the list exactly as it was before the delete.
    EXPECT_EQ(readBytes("Murvik.bak"), kSiteList);
    EXPECT_THAT(listLines(), ElementsAreArray(c.shown));
    EXPECT_EQ(form().get<ListBox1>().ItemIndex(), c.selectedAfter);
    EXPECT_EQ(label2(), countText(static_cast<int>(c.shown.size())));
    EXPECT_EQ(edit1(), "");
    EXPECT_EQ(label1(), "");
    EXPECT_EQ(beeps(), 0);
    // The next press deletes the selected match, or nothing.
    press(form().get<Button8>());
    // With nothing selected, the second press only beeps and shows the nothing-selected message,
    // leaving file and list alone. Otherwise it deletes one more match without a beep.
    if (c.selectedAfter < 0) {
        EXPECT_EQ(beeps(), 1);
        EXPECT_EQ(label1(), "А удалять-то что?! Ни хуя не отмечено!");
        EXPECT_EQ(readBytes("Murvik.txt"), c.after);
        EXPECT_THAT(listLines(), ElementsAreArray(c.shown));
    } else {
        EXPECT_EQ(beeps(), 0);
        EXPECT_EQ(form().get<ListBox1>().Count(), static_cast<int>(c.shown.size()) - 1);
    }
    EXPECT_TRUE(errors().empty());
}

// In Middle, removing row 1, "Delta SITE", leaves "beta Site" and "zeta site". Row 1, now "zeta
// site", is selected.
INSTANTIATE_TEST_SUITE_P(
    Matches, DeleteInAFilter,
    ::testing::Values(FilteredDeleteCase{"First",
                                         0,
                                         "Alpha\r\nGamma\r\nDelta SITE\r\nzeta site\r\nEta\r\n",
                                         {"Delta SITE", "zeta site"},
                                         -1},
                      FilteredDeleteCase{"Middle",
                                         1,
                                         "Alpha\r\nbeta Site\r\nGamma\r\nzeta site\r\nEta\r\n",
                                         {"beta Site", "zeta site"},
                                         1},
                      FilteredDeleteCase{"Last",
                                         2,
                                         "Alpha\r\nbeta Site\r\nGamma\r\nDelta SITE\r\nEta\r\n",
                                         {"beta Site", "Delta SITE"},
                                         -1}),
    CaseByName{});

// After a filter and after "Показать Все" no line is selected, whichever
// was before.
TEST_F(FormTest, FilterAndShowAllLeaveNothingSelected) {
    writeBytes("Murvik.txt", kSiteList);
    startForm();
    // A row is selected before the filter, so the -1 afterwards shows that the filter cleared it.
    clickLine(1);
    type("site");
    press(form().get<Button5>());
    EXPECT_EQ(form().get<ListBox1>().ItemIndex(), -1);
    clickLine(1);
    press(form().get<Button6>());
    EXPECT_EQ(form().get<ListBox1>().ItemIndex(), -1);
    // All six lines of kSiteList are back.
    EXPECT_EQ(form().get<ListBox1>().Count(), 6);
}
