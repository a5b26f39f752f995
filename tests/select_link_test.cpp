// Selecting a line, opening links and the clipboard buttons.
#include "links/codepage.h"
#include "tests/fake_opener.h"
#include "tests/gui_fixture.h"
#include "tests/own_addresses.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <filesystem>

using ::testing::ElementsAre;
using ::testing::Optional;

namespace {

// The list file's bytes for lines written here in UTF-8.
std::string listFile(const std::vector<std::string>& utf8Lines) {
    std::string data;
    for (const std::string& line : utf8Lines)
        data += limvar::utf8ToCp1251(line).value() + "\r\n";
    return data;
}

class SelectTest : public GuiTest {
protected:
    TForm1& startWith(const std::vector<std::string>& utf8Lines) {
        writeBytes("Murvik.txt", listFile(utf8Lines));
        return startForm();
    }
    // What the window system delivers for a double click: a click, then a
    // second press that comes as a double click, then its release.
    void doubleClick(QPoint at) {
        QWidget* viewport = form().ListBox1->viewport();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
    }
    void doubleClickLine(int index) {
        TListBox* list = form().ListBox1;
        QModelIndex i = list->links()->index(index);
        list->scrollTo(i);
        doubleClick(list->visualRect(i).center());
    }
    void key(Qt::Key k) { QTest::keyClick(form().ListBox1, k); }

    FakeOpener opener;
};

struct ShowCase {
    const char* name;
    std::string line; // UTF-8; stored in the code page
    QString edit1;
    QString label1;
};

void PrintTo(const ShowCase& c, std::ostream* os) {
    *os << c.name;
}

class ShowLine : public SelectTest, public ::testing::WithParamInterface<ShowCase> {};

TEST_P(ShowLine, AClickShowsAddressAndDescription) {
    startWith({"first line", GetParam().line});
    form().Edit1->setText("before");
    form().Label1->setText("before");
    clickLine(1);
    EXPECT_EQ(edit1(), GetParam().edit1);
    EXPECT_EQ(label1(), GetParam().label1);
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_EQ(beeps, 0);
}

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

TEST_F(SelectTest, AnAmpersandInTheDescriptionIsAnAccelerator) {
    startWith({"http://a Tom & Jerry && Co"});
    clickLine(0);
    EXPECT_EQ(form().Label1->accessibleName(), " Tom  Jerry & Co");
}

TEST_F(SelectTest, ALongLineIsShownWhole) {
    const std::string address = "http://example.org/" + std::string(40000, 'a');
    const std::string description = std::string(5000, 'b');
    startWith({"short", address + " " + description});
    clickLine(1);
    // Compared as a whole so that a failure does not print 45,000 bytes.
    EXPECT_EQ(edit1().size(), address.size());
    EXPECT_TRUE(edit1().toStdString() == address);
    EXPECT_TRUE(label1().toStdString() == " " + description);
}

TEST_F(SelectTest, AClickOnTheSelectedLineShowsItAgain) {
    startWith({"http://a A", "http://b B"});
    clickLine(1);
    form().Edit1->setText("typed");
    form().Label1->setText("message");
    clickLine(1);
    EXPECT_EQ(edit1(), "http://b");
    EXPECT_EQ(label1(), " B");
}

TEST_F(SelectTest, ACtrlClickOnTheSelectedLineKeepsItSelected) {
    startWith({"http://a A", "http://b B"});
    clickLine(1);
    form().Edit1->setText("typed");
    TListBox* list = form().ListBox1;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      list->visualRect(list->links()->index(1)).center());
    EXPECT_EQ(list->ItemIndex(), 1);
    EXPECT_EQ(edit1(), "http://b");
}

TEST_F(SelectTest, SettingTheSelectionFromCodeShowsNothing) {
    startWith({"http://a A", "http://b B"});
    form().ListBox1->SetItemIndex(1);
    EXPECT_EQ(form().ListBox1->ItemIndex(), 1);
    EXPECT_EQ(edit1(), "");
    EXPECT_EQ(form().Label3->text(), "Мой IP");
}

TEST_F(SelectTest, AClickBelowTheLinesShowsNothing) {
    startWith({"http://a A"});
    form().Edit1->setText("typed");
    QTest::mouseClick(form().ListBox1->viewport(), Qt::LeftButton, {},
                      {10, form().ListBox1->viewport()->height() - 5});
    EXPECT_EQ(edit1(), "typed");
}

TEST_F(SelectTest, KeyboardMovesShowEachLineAndTheAddress) {
    std::vector<std::string> lines;
    for (int i = 0; i < 40; ++i)
        lines.push_back("http://site" + std::to_string(i) + " Описание*" + std::to_string(i));
    startWith(lines);
    clickLine(0);
    form().ListBox1->setFocus();
    auto shown = [&](int line) {
        EXPECT_EQ(form().ListBox1->ItemIndex(), line);
        EXPECT_EQ(edit1(), QString("http://site%1").arg(line));
        EXPECT_EQ(label1(), QString(" Описание %1").arg(line));
        EXPECT_THAT(ownAddresses(), ::testing::Contains(form().Label3->text().toStdString()));
    };
    struct {
        Qt::Key key;
        int line; // -1: somewhere further down
    } moves[] = {{Qt::Key_Down, 1}, {Qt::Key_Down, 2},    {Qt::Key_Up, 1},  {Qt::Key_PageDown, -1},
                 {Qt::Key_End, 39}, {Qt::Key_PageUp, -1}, {Qt::Key_Home, 0}};
    int last = 0;
    for (auto move : moves) {
        form().Label3->setText("Мой IP");
        key(move.key);
        int line = form().ListBox1->ItemIndex();
        if (move.line >= 0)
            EXPECT_EQ(line, move.line) << move.key;
        else
            EXPECT_NE(line, last) << move.key;
        shown(line);
        last = line;
    }
}

TEST_F(SelectTest, TheFirstKeyInAListWithoutSelectionShowsTheFirstLine) {
    startWith({"http://a A", "http://b B"});
    form().ListBox1->setFocus();
    key(Qt::Key_Down);
    EXPECT_EQ(form().ListBox1->ItemIndex(), 0);
    EXPECT_EQ(edit1(), "http://a");
    EXPECT_EQ(label1(), " A");
}

TEST_F(SelectTest, AKeyThatDoesNotMoveShowsNothingAgain) {
    startWith({"http://a A", "http://b B"});
    clickLine(0);
    form().ListBox1->setFocus();
    form().Edit1->setText("typed");
    key(Qt::Key_Up);
    EXPECT_EQ(edit1(), "typed");
}

struct DoubleClickCase {
    const char* name;
    std::string line;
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
    EXPECT_FALSE(std::filesystem::exists("pwned")) << "a shell ran the target";
    EXPECT_TRUE(errors.isEmpty());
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
    doubleClick({20, 5});
    form().ListBox1DblClick();
    EXPECT_TRUE(opener.notStarted());
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(SelectTest, AnExistingLocalFileOpensByItsPath) {
    writeBytes("-notes.txt", "x");
    startWith({"-notes.txt"});
    doubleClickLine(0);
    EXPECT_THAT(opener.received(), Optional(ElementsAre((dir.path() / "-notes.txt").string())));
}

struct OpenBoxCase {
    const char* name;
    QString edit1;
    std::string received; // UTF-8
};

void PrintTo(const OpenBoxCase& c, std::ostream* os) {
    *os << c.name;
}

class OpenBox : public SelectTest, public ::testing::WithParamInterface<OpenBoxCase> {};

TEST_P(OpenBox, OpensTheDecodedBox) {
    startWith({});
    form().Edit1->setText(GetParam().edit1);
    QTest::mouseClick(form().Button7, Qt::LeftButton);
    EXPECT_THAT(opener.received(), Optional(ElementsAre(GetParam().received)));
    EXPECT_EQ(edit1(), GetParam().edit1) << "the box itself is not changed";
    EXPECT_FALSE(std::filesystem::exists("pwned")) << "a shell ran the target";
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_EQ(beeps, 0);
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

class ClipboardTest : public SelectTest {
protected:
    QClipboard* clipboard() { return QGuiApplication::clipboard(); }
};

TEST_F(ClipboardTest, CopyPutsTheWholeBoxOnTheClipboard) {
    startWith({});
    form().Edit1->setText("http://пример.рф/Ёлка → 例");
    form().Edit1->setCursorPosition(3);
    QTest::mouseClick(form().Button4, Qt::LeftButton);
    EXPECT_EQ(clipboard()->text(), "http://пример.рф/Ёлка → 例");
    EXPECT_EQ(form().Edit1->selectedText(), "http://пример.рф/Ёлка → 例") << "stays selected";
}

TEST_F(ClipboardTest, CopyOfAnEmptyBoxLeavesTheClipboard) {
    startWith({});
    clipboard()->setText("kept");
    QTest::mouseClick(form().Button4, Qt::LeftButton);
    EXPECT_EQ(clipboard()->text(), "kept");
}

TEST_F(ClipboardTest, PasteReplacesTheBox) {
    startWith({});
    clipboard()->setText("https://例え.jp/Ёлка");
    form().Edit1->setText("old text");
    form().Edit1->setCursorPosition(3);
    QTest::mouseClick(form().Button1, Qt::LeftButton);
    EXPECT_EQ(edit1(), "https://例え.jp/Ёлка");
}

TEST_F(ClipboardTest, PasteWithoutTextOnTheClipboardEmptiesTheBox) {
    startWith({});
    auto* image = new QMimeData;
    image->setData("image/png", QByteArray("\x89PNG", 4));
    clipboard()->setMimeData(image);
    form().Edit1->setText("old text");
    QTest::mouseClick(form().Button1, Qt::LeftButton);
    EXPECT_EQ(edit1(), "");
    clipboard()->clear();
    form().Edit1->setText("old text");
    QTest::mouseClick(form().Button1, Qt::LeftButton);
    EXPECT_EQ(edit1(), "");
}

TEST_F(ClipboardTest, CopyThenPasteRoundTrips) {
    startWith({"http://a*b Описание"});
    clickLine(0);
    QTest::mouseClick(form().Button4, Qt::LeftButton);
    form().Edit1->setText("other");
    QTest::mouseClick(form().Button1, Qt::LeftButton);
    EXPECT_EQ(edit1(), "http://a b");
}

} // namespace
