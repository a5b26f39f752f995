// Selecting a line, opening links and the clipboard buttons, on the window
// in memory.
#include "links/codepage.h"
#include "tests/fake_opener.h"
#include "tests/form_fixture.h"
#include "tests/own_addresses.h"

#include <filesystem>

using ::testing::ElementsAre;
using ::testing::Optional;

namespace {

// The same helpers as the Qt tests, here on the in-memory window of FormTest.
class SelectTest : public FormTest {
protected:
    MemoryForm& startWith(const std::vector<std::string>& utf8Lines) {
        writeBytes("Murvik.txt", cp1251Lines(utf8Lines));
        return startForm();
    }

    FakeOpener opener;
};

// A line of the list file and what the box and Label1 show after a click on it.
struct ShowCase {
    const char* name;
    std::string line; // UTF-8; stored in the code page
    std::string edit1;
    std::string label1;
};

// Prints only the case's name, so a failure names the case instead of dumping its bytes.
void PrintTo(const ShowCase& c, std::ostream* os) {
    *os << c.name;
}

class ShowLine : public SelectTest, public ::testing::WithParamInterface<ShowCase> {};

TEST_P(ShowLine, AClickShowsAddressAndDescription) {
    // The case's line comes second, so the click moves the selection to index 1; "before" in the
    // box and label proves both are overwritten, even with empty text.
    startWith({"first line", GetParam().line});
    type("before");
    form().Label1.SetCaption(u"before");
    clickLine(1);
    EXPECT_EQ(edit1(), GetParam().edit1);
    EXPECT_EQ(label1(), GetParam().label1);
    EXPECT_TRUE(errors().empty());
    EXPECT_EQ(beeps(), 0);
}

// The address runs up to the first space and the description from that space on, space included;
// '*' becomes a space in both; with no space the label is empty; ampersands stay as stored.
INSTANTIATE_TEST_SUITE_P(
    Lines, ShowLine,
    ::testing::Values(ShowCase{"StarsInAddressAndDescription", "site/x*y Мой сайт", "site/x y",
                               " Мой сайт"},
                      ShowCase{"StarsDecodedInTheDescriptionToo", "a*b c*d", "a b", " c d"},
                      ShowCase{"NoSpace", "a*b*c", "a b c", ""},
                      ShowCase{"SpaceFirst", " text", "", " text"},
                      ShowCase{"EmptyLine", "", "", ""},
                      ShowCase{"CyrillicAddress", "http://пример.рф/Ёлка описание",
                               "http://пример.рф/Ёлка", " описание"},
                      ShowCase{"AmpersandsAsStored", "http://a.b/?x=1&y=2 Tom & Jerry && Co",
                               "http://a.b/?x=1&y=2", " Tom & Jerry && Co"},
                      ShowCase{"SpaceAtTheEnd", "http://a ", "http://a", " "},
                      ShowCase{"ShellCharacters", "http://e/$(id);`x`'\"q\" d",
                               "http://e/$(id);`x`'\"q\"", " d"}),
    [](const auto& info) { return info.param.name; });

TEST_F(SelectTest, ALongLineIsShownWhole) {
    // The address is over 40,000 bytes long and the description 5,000 bytes, so nothing may be cut
    // short along the way.
    const std::string address = "http://example.org/" + std::string(40000, 'a');
    const std::string description = std::string(5000, 'b');
    startWith({"short", address + " " + description});
    clickLine(1);
    // Compared as a whole so that a failure does not print 45,000 bytes.
    EXPECT_EQ(edit1().size(), address.size());
    EXPECT_TRUE(edit1() == address);
    EXPECT_TRUE(label1() == " " + description);
}

// A click on the line that is already selected still overwrites the typed box text and the label.
TEST_F(SelectTest, AClickOnTheSelectedLineShowsItAgain) {
    startWith({"http://a A", "http://b B"});
    clickLine(1);
    type("typed");
    form().Label1.SetCaption(u"message");
    clickLine(1);
    EXPECT_EQ(edit1(), "http://b");
    EXPECT_EQ(label1(), " B");
}

// Selecting from code changes only the selection: the box stays empty and Label3 keeps "Мой IP".
TEST_F(SelectTest, SettingTheSelectionFromCodeShowsNothing) {
    startWith({"http://a A", "http://b B"});
    form().ListBox1.SetItemIndex(1);
    EXPECT_EQ(form().ListBox1.ItemIndex(), 1);
    EXPECT_EQ(edit1(), "");
    EXPECT_EQ(label3(), "Мой IP");
}

struct DoubleClickCase {
    const char* name;
    std::string line;
    // The single argument the opener should receive.
    std::string received; // UTF-8
};

void PrintTo(const DoubleClickCase& c, std::ostream* os) {
    *os << c.name;
}

class DoubleClick : public SelectTest, public ::testing::WithParamInterface<DoubleClickCase> {};

TEST_P(DoubleClick, OpensTheAddressAsStored) {
    startWith({GetParam().line});
    doubleClickLine(0);
    EXPECT_THAT(opener.received(), Optional(ElementsAre(GetParam().received)));
    // If a shell interpreted the characters in the ShellCharacters and LeadingDash rows, it would
    // create "pwned" in the working folder.
    EXPECT_FALSE(std::filesystem::exists("pwned")) << "a shell ran the target";
    EXPECT_TRUE(errors().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Lines, DoubleClick,
    ::testing::Values(
        DoubleClickCase{"StarsStay", "site/x*y Мой сайт", "site/x*y"},
        DoubleClickCase{"ShortFirstWordOpensTheWholeLine", "abc def", "abc def"},
        DoubleClickCase{"FirstSpaceFifth", "abcd efg", "abcd efg"},
        DoubleClickCase{"FirstSpaceSixth", "abcde fg", "abcde"},
        DoubleClickCase{"NoSpace", "http://example.org/a*b", "http://example.org/a*b"},
        DoubleClickCase{"Cyrillic", "http://пример.рф/путь Описание", "http://пример.рф/путь"},
        DoubleClickCase{"WwwGetsHttp", "www.example.org Пример", "http://www.example.org"},
        DoubleClickCase{"ShellCharacters", "http://e.org/$(touch*pwned);`touch*pwned`'\"q\" d",
                        "http://e.org/$(touch*pwned);`touch*pwned`'\"q\""},
        DoubleClickCase{"LeadingDash", "--help;touch*pwned Справка", "./--help;touch*pwned"},
        DoubleClickCase{"WholeShortLineWithDash", "-x y", "./-x y"}),
    [](const auto& info) { return info.param.name; });

TEST_F(SelectTest, ADoubleClickAlsoShowsTheLine) {
    startWith({"http://a*b Описание"});
    doubleClickLine(0);
    EXPECT_THAT(opener.received(), Optional(ElementsAre("http://a*b")));
    EXPECT_EQ(edit1(), "http://a b");
    EXPECT_EQ(label1(), " Описание");
}

TEST_F(SelectTest, ADoubleClickInAnEmptyListOpensNothing) {
    startWith({});
    // Both the widget's DblClick and the logic's handler are called directly on the empty list,
    // and neither may start the opener.
    form().ListBox1.DblClick();
    form().logic().ListBox1DblClick();
    EXPECT_TRUE(opener.notStarted());
    EXPECT_TRUE(errors().empty());
}

TEST_F(SelectTest, AnExistingLocalFileOpensByItsPath) {
    // With a file of that name present, the opener gets its full path under dir.path(), not
    // "./-notes.txt" as for a leading dash.
    writeBytes("-notes.txt", "x");
    startWith({"-notes.txt"});
    doubleClickLine(0);
    EXPECT_THAT(opener.received(), Optional(ElementsAre((dir.path() / "-notes.txt").string())));
}

struct OpenBoxCase {
    const char* name;
    std::string edit1;
    std::string received; // UTF-8
};

void PrintTo(const OpenBoxCase& c, std::ostream* os) {
    *os << c.name;
}

class OpenBox : public SelectTest, public ::testing::WithParamInterface<OpenBoxCase> {};

TEST_P(OpenBox, OpensTheDecodedBox) {
    startWith({});
    type(GetParam().edit1);
    press(form().Button7);
    EXPECT_THAT(opener.received(), Optional(ElementsAre(GetParam().received)));
    EXPECT_EQ(edit1(), GetParam().edit1) << "the box itself is not changed";
    EXPECT_FALSE(std::filesystem::exists("pwned")) << "a shell ran the target";
    EXPECT_TRUE(errors().empty());
    EXPECT_EQ(beeps(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, OpenBox,
    ::testing::Values(
        OpenBoxCase{"StarsDecoded", "C:\\Program*Files", "C:\\Program Files"},
        OpenBoxCase{"Empty", "", ""},
        OpenBoxCase{"ShellCharacters", "$(touch pwned); `touch pwned` \"q\" 'r'",
                    "$(touch pwned); `touch pwned` \"q\" 'r'"},
        OpenBoxCase{"LeadingDash", "-rf*$(touch pwned)", "./-rf $(touch pwned)"},
        OpenBoxCase{"Cyrillic", "http://пример.рф/Ёлка*и*ель", "http://пример.рф/Ёлка и ель"},
        OpenBoxCase{"BeyondTheCodePage", "http://例え.jp/→", "http://例え.jp/→"},
        OpenBoxCase{"FtpGetsFtp", "ftp.example.org/pub", "ftp://ftp.example.org/pub"}),
    [](const auto& info) { return info.param.name; });

// The box's clipboard buttons, on the face's clipboard.
TEST_F(SelectTest, CopyPutsTheWholeBoxOnTheClipboard) {
    startWith({});
    type("http://пример.рф/Ёлка → 例");
    // With the cursor at 3, Copy must still take the whole box and leave all of it selected.
    form().Edit1.SetCursor(3);
    press(form().Button4);
    EXPECT_EQ(form().clipboard.text, u"http://пример.рф/Ёлка → 例");
    EXPECT_EQ(form().Edit1.SelectedText(), u"http://пример.рф/Ёлка → 例") << "stays selected";
}

TEST_F(SelectTest, CopyOfAnEmptyBoxLeavesTheClipboard) {
    startWith({});
    // The in-memory clipboard's text is set directly; Copy with an empty box must leave it
    // unchanged.
    form().clipboard.text = u"kept";
    press(form().Button4);
    EXPECT_EQ(form().clipboard.text, u"kept");
}

TEST_F(SelectTest, PasteReplacesTheBoxAndNoTextEmptiesIt) {
    startWith({});
    form().clipboard.text = u"https://例え.jp/Ёлка";
    type("old text");
    form().Edit1.SetCursor(3);
    press(form().Button1);
    EXPECT_EQ(edit1(), "https://例え.jp/Ёлка");
    // reset leaves the clipboard with no text at all, and Paste then empties the box.
    form().clipboard.text.reset();
    type("old text");
    press(form().Button1);
    EXPECT_EQ(edit1(), "");
}

} // namespace
