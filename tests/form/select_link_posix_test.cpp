// Opening links from the list and the box, against a recording xdg-open:
// exactly what the desktop's opener receives on Linux.
#include "tests/form/form_fixture.h"
#include "tests/support/case_name.h"
#include "tests/support/fake_opener.h"

#include <filesystem>

using ::testing::ElementsAre;
using ::testing::Optional;

namespace {

class OpenTest : public FormTest {
protected:
    FakeOpener opener;
};

struct DoubleClickCase {
    const char* name;
    std::string line;
    std::string received; // UTF-8
};

void PrintTo(const DoubleClickCase& c, std::ostream* os) {
    *os << c.name;
}

class DoubleClick : public OpenTest, public ::testing::WithParamInterface<DoubleClickCase> {};

// Optional(ElementsAre(...)) passes only when the opener was started with exactly one argument
// equal to the expected text. The check for a file named "pwned" in the test folder catches a
// shell interpreting the target, which the ShellCharacters and LeadingDash lines would otherwise
// create.
TEST_P(DoubleClick, OpensTheAddressAsStored) {
    startWith({GetParam().line});
    doubleClickLine(0);
    EXPECT_THAT(opener.received(), Optional(ElementsAre(GetParam().received)));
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
    CaseByName{});

// The double click also fills the box: the opener keeps the star, the box shows it decoded as a
// space, and label1 gets the rest from the first space on.
TEST_F(OpenTest, ADoubleClickAlsoShowsTheLine) {
    startWith({"http://a*b Описание"});
    doubleClickLine(0);
    EXPECT_THAT(opener.received(), Optional(ElementsAre("http://a*b")));
    EXPECT_EQ(edit1(), "http://a b");
    EXPECT_EQ(label1(), " Описание");
}

// Both the list's DblClick and the handler are called directly, so the handler runs with no
// selection. Neither may start the opener or report an error.
TEST_F(OpenTest, ADoubleClickInAnEmptyListOpensNothing) {
    startWith({});
    form().get<ListBox1>().DblClick();
    form().logic().ListBox1DblClick();
    EXPECT_TRUE(opener.notStarted());
    EXPECT_TRUE(errors().empty());
}

// An existing file in the test folder reaches the opener as its full path, so its leading dash
// does not get "./".
TEST_F(OpenTest, AnExistingLocalFileOpensByItsPath) {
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

class OpenBox : public OpenTest, public ::testing::WithParamInterface<OpenBoxCase> {};

// Button7 opens the decoded box text but leaves the box itself unchanged. Even an empty box opens
// "" without a beep.
TEST_P(OpenBox, OpensTheDecodedBox) {
    startWith({});
    type(GetParam().edit1);
    press(form().get<Button7>());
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
    CaseByName{});

} // namespace
