// The link list and the address box as Qt widgets: the mouse, the keys,
// the accelerator marks and the real clipboard.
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

// Shares the form setup of GuiTest; the FakeOpener member replaces xdg-open on PATH for each
// test's lifetime, so a double click records its arguments instead of opening anything.
class SelectTest : public GuiTest {
protected:
    // The lines are written to Murvik.txt in the code page before startForm, because the window
    // reads the file as it starts.
    QtForm1& startWith(const std::vector<std::string>& utf8Lines) {
        writeBytes("Murvik.txt", cp1251Lines(utf8Lines));
        return startForm();
    }
    // What the window system delivers for a double click: a click, then a
    // second press that comes as a double click, then its release.
    void doubleClick(QPoint at) {
        // Every event goes to the viewport, since that is the widget that receives the list's
        // mouse events.
        QWidget* viewport = form().ListBox1->viewport();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
    }
    // scrollTo comes first so that the line's visualRect lies inside the viewport; a line scrolled
    // out of view would put the click somewhere else.
    void doubleClickLine(int index) {
        QtListBox* list = form().ListBox1;
        QModelIndex i = list->links()->index(index);
        list->scrollTo(i);
        doubleClick(list->visualRect(i).center());
    }
    void key(Qt::Key k) { QTest::keyClick(form().ListBox1, k); }

    FakeOpener opener;
};

// The user's way to open a line: a double click on it.
TEST_F(SelectTest, AMouseDoubleClickOpensTheAddressAndShowsTheLine) {
    // The opener receives the address with its '*' as stored, while the box and label show each
    // '*' as a space.
    startWith({"http://a*b Описание"});
    doubleClickLine(0);
    EXPECT_THAT(opener.received(), Optional(ElementsAre("http://a*b")));
    EXPECT_EQ(edit1(), "http://a b");
    EXPECT_EQ(label1(), " Описание");
}

TEST_F(SelectTest, AMouseDoubleClickInAnEmptyListOpensNothing) {
    startWith({});
    // The point (20, 5) is where a first line would be; with no lines, nothing may be opened and
    // no error raised.
    doubleClick({20, 5});
    EXPECT_TRUE(opener.notStarted());
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(SelectTest, AnAmpersandInTheDescriptionIsAnAccelerator) {
    // One '&' is an accelerator mark and disappears from the accessible name, and "&&" becomes a
    // single '&': "Tom & Jerry && Co" gives " Tom  Jerry & Co".
    startWith({"http://a Tom & Jerry && Co"});
    clickLine(0);
    EXPECT_EQ(form().Label1->accessibleName(), " Tom  Jerry & Co");
}

TEST_F(SelectTest, ACtrlClickOnTheSelectedLineKeepsItSelected) {
    startWith({"http://a A", "http://b B"});
    clickLine(1);
    form().Edit1->setText("typed");
    QtListBox* list = form().ListBox1;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      list->visualRect(list->links()->index(1)).center());
    EXPECT_EQ(list->ItemIndex(), 1);
    EXPECT_EQ(edit1(), "http://b");
}

TEST_F(SelectTest, AClickBelowTheLinesShowsNothing) {
    startWith({"http://a A"});
    form().Edit1->setText("typed");
    // Five pixels above the bottom of the viewport lies below the single line, so the box keeps
    // "typed".
    QTest::mouseClick(form().ListBox1->viewport(), Qt::LeftButton, {},
                      {10, form().ListBox1->viewport()->height() - 5});
    EXPECT_EQ(edit1(), "typed");
}

// Forty lines make PageDown and PageUp move by more than one line; each description's '*' is shown
// as a space.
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
        // A value of -1 only requires the selection to have moved away from the previous line.
        int line; // -1: somewhere further down
    } moves[] = {{Qt::Key_Down, 1}, {Qt::Key_Down, 2},    {Qt::Key_Up, 1},  {Qt::Key_PageDown, -1},
                 {Qt::Key_End, 39}, {Qt::Key_PageUp, -1}, {Qt::Key_Home, 0}};
    int last = 0;
    for (auto move : moves) {
        // Label3 is reset before each key, so the check in `shown` proves that each move writes
        // one of the machine's own addresses again.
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

// These tests use the application's real clipboard.
class ClipboardTest : public SelectTest {
protected:
    QClipboard* clipboard() { return QGuiApplication::clipboard(); }
};

TEST_F(ClipboardTest, CopyPutsTheWholeBoxOnTheClipboard) {
    startWith({});
    form().Edit1->setText("http://пример.рф/Ёлка → 例");
    // The cursor in the middle checks that Copy takes the whole box, not just the text after the
    // cursor, and leaves it all selected.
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
    // The clipboard takes ownership of the QMimeData, so it is not deleted here; it offers only
    // image data and no text.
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
