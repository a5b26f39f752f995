// Selecting a line and the clipboard buttons.
#include "links/codepage.h"
#include "tests/form/form_fixture.h"
#include "tests/support/case_name.h"

#include <filesystem>

using ::testing::ElementsAre;

namespace {

class SelectTest : public FormTest {};

// Here line is split at its first space, with no length rule: edit1 is the part before the space,
// and label1 is the part from the space on, both with stars decoded.
struct ShowCase {
    const char* name;
    std::string line; // UTF-8; stored in the code page
    std::string edit1;
    std::string label1;
};

void PrintTo(const ShowCase& c, std::ostream* os) {
    *os << c.name;
}

class ShowLine : public SelectTest, public ::testing::WithParamInterface<ShowCase> {};

TEST_P(ShowLine, AClickShowsAddressAndDescription) {
    startWith({"first line", GetParam().line});
    type("before");
    form().get<Label1>().SetCaption(u"before");
    clickLine(1);
    EXPECT_EQ(edit1(), GetParam().edit1);
    EXPECT_EQ(label1(), GetParam().label1);
    EXPECT_TRUE(errors().empty());
    EXPECT_EQ(beeps(), 0);
}

// "a*b c*d" splits into "a*b" and " c*d", and decoding gives "a b" and " c d". A leading space
// leaves the box empty, and a trailing space leaves label1 as " ".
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
    CaseByName{});

// The address is 40,019 bytes and the description 5,000; neither may be cut.
TEST_F(SelectTest, ALongLineIsShownWhole) {
    const std::string address = "http://example.org/" + std::string(40000, 'a');
    const std::string description = std::string(5000, 'b');
    startWith({"short", address + " " + description});
    clickLine(1);
    // Compared as a whole so that a failure does not print 45,000 bytes.
    EXPECT_EQ(edit1().size(), address.size());
    EXPECT_TRUE(edit1() == address);
    EXPECT_TRUE(label1() == " " + description);
}

// Clicking the already selected line still overwrites the typed text and the message.
TEST_F(SelectTest, AClickOnTheSelectedLineShowsItAgain) {
    startWith({"http://a A", "http://b B"});
    clickLine(1);
    type("typed");
    form().get<Label1>().SetCaption(u"message");
    clickLine(1);
    EXPECT_EQ(edit1(), "http://b");
    EXPECT_EQ(label1(), " B");
}

// SetItemIndex moves the selection but fires no Click, so the box stays empty and label3 keeps its
// caption.
TEST_F(SelectTest, SettingTheSelectionFromCodeShowsNothing) {
    startWith({"http://a A", "http://b B"});
    form().get<ListBox1>().SetItemIndex(1);
    EXPECT_EQ(form().get<ListBox1>().ItemIndex(), 1);
    EXPECT_EQ(edit1(), "");
    EXPECT_EQ(label3(), "Мой IP");
}

// The box's clipboard buttons, on the face's clipboard.
TEST_F(SelectTest, CopyPutsTheWholeBoxOnTheClipboard) {
    // Button4 copies the whole box whatever the cursor position (here 3), and leaves all of it
    // selected.
    startWith({});
    type("http://пример.рф/Ёлка → 例");
    putCursor(3);
    press(form().get<Button4>());
    EXPECT_EQ(clipboardText(), u"http://пример.рф/Ёлка → 例");
    EXPECT_EQ(selectedText(), u"http://пример.рф/Ёлка → 例") << "stays selected";
}

// With an empty box, Button4 leaves the clipboard's text as it was.
TEST_F(SelectTest, CopyOfAnEmptyBoxLeavesTheClipboard) {
    startWith({});
    setClipboardText(u"kept");
    press(form().get<Button4>());
    EXPECT_EQ(clipboardText(), u"kept");
}

// Button1 replaces the whole box rather than inserting at the cursor. A clipboard holding no text
// (nullopt) empties the box.
TEST_F(SelectTest, PasteReplacesTheBoxAndNoTextEmptiesIt) {
    startWith({});
    setClipboardText(u"https://例え.jp/Ёлка");
    type("old text");
    putCursor(3);
    press(form().get<Button1>());
    EXPECT_EQ(edit1(), "https://例え.jp/Ёлка");
    setClipboardText(std::nullopt);
    type("old text");
    press(form().get<Button1>());
    EXPECT_EQ(edit1(), "");
}

} // namespace
