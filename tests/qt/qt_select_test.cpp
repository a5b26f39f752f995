// The link list and the address box as Qt widgets: the mouse, the keys,
// the accelerator marks and the real clipboard.
#include "links/codepage.h"
#include "tests/qt/gui_fixture.h"
#include "tests/qt/watched_fifo.h"
#include "tests/support/fake_opener.h"
#include "tests/support/own_addresses.h"

#include "qt/error_dialog.h"
#include "qt/shown_text.h"
#include "tests/support/case_name.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>

using ::testing::ElementsAre;
using ::testing::Optional;

namespace {

// Writes the given UTF-8 lines to Murvik.txt through cp1251Lines, then starts the form. The opener
// member receives what an open would launch, so no test starts a program.
class SelectTest : public GuiTest {
protected:
    QtForm1& startWith(const std::vector<std::string>& utf8Lines) {
        writeBytes("Murvik.txt", cp1251Lines(utf8Lines));
        return startForm();
    }
    // What the window system delivers for a double click: a click, then a
    // second press that comes as a double click, then its release.
    void doubleClick(QPoint at) {
        // Mouse events go to the viewport, because an item view takes mouse input on its viewport
        // rather than on the view itself.
        QWidget* viewport = form().get<ListBox1>().viewport();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
    }
    // Scrolls the row into view first. visualRect of a row outside the viewport lies outside it,
    // so a click there would miss the row.
    void doubleClickLine(int index) {
        QtListBox* list = &form().get<ListBox1>();
        QModelIndex i = list->links()->index(index);
        list->scrollTo(i);
        doubleClick(list->visualRect(i).center());
    }
    // Key clicks go to the list widget itself, not to its viewport.
    void key(Qt::Key k) { QTest::keyClick(&form().get<ListBox1>(), k); }

    // received() gives an optional list of the addresses of an open; notStarted() is checked where
    // nothing may open.
    FakeOpener opener;
};

// The user's way to open a line: a double click on it.
TEST_F(SelectTest, AMouseDoubleClickOpensTheAddressAndShowsTheLine) {
    // The file's '*' reaches the opener unchanged, while the box shows a space in its place. The
    // status label keeps the description's leading space.
    startWith({"http://a*b Описание"});
    doubleClickLine(0);
    EXPECT_THAT(opener.received(), Optional(ElementsAre("http://a*b")));
    EXPECT_EQ(edit1(), "http://a b");
    EXPECT_EQ(label1(), " Описание");
}

// With no rows, the double click lands on an empty viewport. It must neither open anything nor
// report an error.
TEST_F(SelectTest, AMouseDoubleClickInAnEmptyListOpensNothing) {
    startWith({});
    doubleClick({20, 5});
    EXPECT_TRUE(opener.notStarted());
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(SelectTest, AnAmpersandInTheDescriptionIsAnAccelerator) {
    startWith({"http://a Tom & Jerry && Co"});
    clickLine(0);
    // A single & is an accelerator mark and disappears, and && becomes one &. So " X & Y && Co" is
    // named " X  Y & Co".
    EXPECT_EQ(form().get<Label1>().accessibleName(), " Tom  Jerry & Co");
}

// A Ctrl+click on the current row must not clear the selection. The row stays current, and its
// address replaces the typed text.
TEST_F(SelectTest, ACtrlClickOnTheSelectedLineKeepsItSelected) {
    startWith({"http://a A", "http://b B"});
    clickLine(1);
    form().get<Edit1>().setText("typed");
    QtListBox* list = &form().get<ListBox1>();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      list->visualRect(list->links()->index(1)).center());
    EXPECT_EQ(list->ItemIndex(), 1);
    EXPECT_EQ(edit1(), "http://b");
}

// The point lies five pixels above the viewport's bottom, well below the only row. Such a click
// must leave the typed text alone.
TEST_F(SelectTest, AClickBelowTheLinesShowsNothing) {
    startWith({"http://a A"});
    form().get<Edit1>().setText("typed");
    QTest::mouseClick(form().get<ListBox1>().viewport(), Qt::LeftButton, {},
                      {10, form().get<ListBox1>().viewport()->height() - 5});
    EXPECT_EQ(edit1(), "typed");
}

TEST_F(SelectTest, KeyboardMovesShowEachLineAndTheAddress) {
    // Forty rows let PageDown and PageUp really move. In the file, each description writes '*'
    // where shown() expects a space.
    std::vector<std::string> lines;
    for (int i = 0; i < 40; ++i)
        lines.push_back("http://site" + std::to_string(i) + " Описание*" + std::to_string(i));
    startWith(lines);
    clickLine(0);
    form().get<ListBox1>().setFocus();
    auto shown = [&](int line) {
        EXPECT_EQ(form().get<ListBox1>().ItemIndex(), line);
        EXPECT_EQ(edit1(), QString("http://site%1").arg(line));
        EXPECT_EQ(label1(), QString(" Описание %1").arg(line));
        EXPECT_THAT(ownAddresses(), ::testing::Contains(form().get<Label3>().text().toStdString()));
    };
    struct {
        Qt::Key key;
        int line; // -1: somewhere further down
    } moves[] = {{Qt::Key_Down, 1}, {Qt::Key_Down, 2},    {Qt::Key_Up, 1},  {Qt::Key_PageDown, -1},
                 {Qt::Key_End, 39}, {Qt::Key_PageUp, -1}, {Qt::Key_Home, 0}};
    int last = 0;
    for (auto move : moves) {
        // The label is reset before every key, so the check in shown() proves that each move
        // itself showed the machine's address again.
        form().get<Label3>().setText("Мой IP");
        key(move.key);
        int line = form().get<ListBox1>().ItemIndex();
        // How far a page key moves depends on the viewport's height. For those keys the test only
        // requires the row to differ from the previous one.
        if (move.line >= 0)
            EXPECT_EQ(line, move.line) << move.key;
        else
            EXPECT_NE(line, last) << move.key;
        shown(line);
        last = line;
    }
}

// With no current row, Down selects row 0 rather than row 1, and shows that row's address and
// description.
TEST_F(SelectTest, TheFirstKeyInAListWithoutSelectionShowsTheFirstLine) {
    startWith({"http://a A", "http://b B"});
    form().get<ListBox1>().setFocus();
    key(Qt::Key_Down);
    EXPECT_EQ(form().get<ListBox1>().ItemIndex(), 0);
    EXPECT_EQ(edit1(), "http://a");
    EXPECT_EQ(label1(), " A");
}

// Up on row 0 does not move the selection, so nothing is shown again and the typed text survives.
TEST_F(SelectTest, AKeyThatDoesNotMoveShowsNothingAgain) {
    startWith({"http://a A", "http://b B"});
    clickLine(0);
    form().get<ListBox1>().setFocus();
    form().get<Edit1>().setText("typed");
    key(Qt::Key_Up);
    EXPECT_EQ(edit1(), "typed");
}

class ClipboardTest : public SelectTest {
protected:
    // The clipboard is the real system clipboard, so these tests see what other programs would
    // see.
    QClipboard* clipboard() { return QGuiApplication::clipboard(); }
};

// The cursor is set in the middle of the text. Copy must still take the whole text, non-ASCII
// characters included, and leave all of it selected.
TEST_F(ClipboardTest, CopyPutsTheWholeBoxOnTheClipboard) {
    startWith({});
    form().get<Edit1>().setText("http://пример.рф/Ёлка → 例");
    form().get<Edit1>().setCursorPosition(3);
    QTest::mouseClick(&form().get<Button4>(), Qt::LeftButton);
    EXPECT_EQ(clipboard()->text(), "http://пример.рф/Ёлка → 例");
    EXPECT_EQ(form().get<Edit1>().selectedText(), "http://пример.рф/Ёлка → 例") << "stays selected";
}

// Copying an empty box must not overwrite text already on the clipboard.
TEST_F(ClipboardTest, CopyOfAnEmptyBoxLeavesTheClipboard) {
    startWith({});
    clipboard()->setText("kept");
    QTest::mouseClick(&form().get<Button4>(), Qt::LeftButton);
    EXPECT_EQ(clipboard()->text(), "kept");
}

// Paste replaces the whole box. It does not insert at the cursor, which sits at position 3.
TEST_F(ClipboardTest, PasteReplacesTheBox) {
    startWith({});
    clipboard()->setText("https://例え.jp/Ёлка");
    form().get<Edit1>().setText("old text");
    form().get<Edit1>().setCursorPosition(3);
    QTest::mouseClick(&form().get<Button1>(), Qt::LeftButton);
    EXPECT_EQ(edit1(), "https://例え.jp/Ёлка");
}

TEST_F(ClipboardTest, PasteWithoutTextOnTheClipboardEmptiesTheBox) {
    startWith({});
    // The clipboard takes ownership of the QMimeData it is given, so the object is not deleted
    // here.
    auto* image = new QMimeData;
    image->setData("image/png", QByteArray("\x89PNG", 4));
    clipboard()->setMimeData(image);
    form().get<Edit1>().setText("old text");
    QTest::mouseClick(&form().get<Button1>(), Qt::LeftButton);
    // Both a clipboard holding only image data and a cleared clipboard must empty the box.
    EXPECT_EQ(edit1(), "");
    clipboard()->clear();
    form().get<Edit1>().setText("old text");
    QTest::mouseClick(&form().get<Button1>(), Qt::LeftButton);
    EXPECT_EQ(edit1(), "");
}

TEST_F(ClipboardTest, CopyThenPasteRoundTrips) {
    startWith({"http://a*b Описание"});
    clickLine(0);
    QTest::mouseClick(&form().get<Button4>(), Qt::LeftButton);
    form().get<Edit1>().setText("other");
    QTest::mouseClick(&form().get<Button1>(), Qt::LeftButton);
    EXPECT_EQ(edit1(), "http://a b");
}

// Text from the file is never markup: a description that looks like HTML
// is shown as it is, and nothing it names is ever read, also when the
// mouse passes over the status line. "FIFO" stands for a FIFO that would
// hold the window for good if it were opened.
struct HostileCase {
    const char* name;
    std::string description; // UTF-8; begins with the space after the address
};

// Lets gtest print a case by its name rather than by the bytes of its fields.
void PrintTo(const HostileCase& c, std::ostream* os) {
    *os << c.name;
}

class HostileDescription : public SelectTest, public ::testing::WithParamInterface<HostileCase> {
protected:
    // The mouse comes, moves, waits for a tool tip and clicks.
    void passOver(QWidget* w) {
        // Delivers enter, move, tool-tip and click events, then asks the widget for a size hint
        // and a rendering. Each of these makes the widget handle its text.
        const QPoint at = w->rect().center();
        const QPoint global = w->mapToGlobal(at);
        QEnterEvent enter(at, at, global);
        QApplication::sendEvent(w, &enter);
        QMouseEvent move(QEvent::MouseMove, at, global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &move);
        QTest::mouseMove(w, at);
        QHelpEvent tip(QEvent::ToolTip, at, global);
        QApplication::sendEvent(w, &tip);
        QTest::mouseClick(w, Qt::LeftButton, {}, at);
        (void)w->sizeHint();
        (void)w->grab();
    }
    // Replaces every occurrence of FIFO with the path of the watched pipe.
    std::string withFifo(std::string text) {
        for (std::size_t at; (at = text.find("FIFO")) != std::string::npos;)
            text.replace(at, 4, fifo.path().string());
        return text;
    }
    // An event posted now is handled: nothing holds the window.
    bool answers() {
        // Returns true when a zero-delay timer posted to the form has fired during one pass of
        // processEvents.
        bool handled = false;
        QTimer::singleShot(0, &form(), [&] { handled = true; });
        QCoreApplication::processEvents();
        return handled;
    }

    // The pipe lives in the test's directory. opened() reports whether anything opened it during
    // the test.
    WatchedFifo fifo{dir.path() / "pipe"};
};

// Every markup sample must stay plain text in the status label, in its accessible name (with
// accelerators stripped) and in the list row. This must still hold after the mouse passes over the
// label and over the list.
TEST_P(HostileDescription, IsShownAsItIsAndReadsNothing) {
    const std::string description = withFifo(GetParam().description);
    startWith({"http://e.org" + description});
    clickLine(0);
    AccelLabel* status = &form().get<Label1>();
    EXPECT_EQ(status->textFormat(), Qt::PlainText);
    EXPECT_EQ(label1(), QString::fromStdString(description));
    EXPECT_EQ(status->accessibleName(), stripAccelerators(QString::fromStdString(description)));
    passOver(status);
    passOver(form().get<ListBox1>().viewport());
    EXPECT_EQ(form().get<ListBox1>().links()->data(form().get<ListBox1>().links()->index(0),
                                                   Qt::DisplayRole),
              QString::fromStdString("http://e.org" + description));
    EXPECT_TRUE(answers());
    EXPECT_FALSE(fifo.opened()) << "the window opened " << fifo.path();
    EXPECT_TRUE(errors.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Markup, HostileDescription,
    ::testing::Values(HostileCase{"ImageFromAFifo", " <img src=\"FIFO\">"},
                      HostileCase{"ImageUnquoted", " <img src=FIFO> and text"},
                      HostileCase{"WholeDocument", " <html><body><img src=\"FIFO\"></body></html>"},
                      HostileCase{"QtTag", " <qt><img src=FIFO width=9999 height=9999>"},
                      HostileCase{"Bold", " <b>x</b>"},
                      HostileCase{"Entities", " &amp; &lt;b&gt; &#65;"},
                      HostileCase{"Link", " <a href=\"file://FIFO\">click</a>"},
                      HostileCase{"Table",
                                  " <table background=\"FIFO\"><tr><td>x</td></tr></table>"}),
    CaseByName{});

TEST_F(HostileDescription, TheErrorBoxShowsItsTextAsItIs) {
    const QString text = QString::fromStdString(withFifo("<img src=\"FIFO\"> <b>x</b> &amp;"));
    std::unique_ptr<QMessageBox> box = errorBox(text);
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    box->show();
    // qt_msgbox_label is the object name QMessageBox gives the label that holds its text.
    auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(label->text(), text);
    passOver(label);
    box->close();
    EXPECT_FALSE(fifo.opened()) << "the error box opened " << fifo.path();
}

// A line of many megabytes: the box shows its start, the status line draws
// its start, and everything the buttons do takes the whole text.
class HugeLine : public SelectTest {
protected:
    // Appends the piece until the size is reached, so the result is the smallest whole number of
    // pieces at or above size. With an 11-character piece and 16 << 20 = 16,777,216, that is
    // 1,525,202 pieces, or 16,777,222 characters.
    static std::string repeated(std::string_view piece, std::size_t size) {
        std::string out;
        while (out.size() < size)
            out += piece;
        return out;
    }
    QClipboard* clipboard() { return QGuiApplication::clipboard(); }
    AddressBox* box() { return &form().get<Edit1>(); }

    // The prefix has 19 characters, which makes the address 16,777,241 characters long.
    const std::string address = "http://example.org/" + repeated("abcdefghij/", 16 << 20);
};

// Large strings are compared with EXPECT_TRUE on ==, so a failure does not print megabytes of
// text.
TEST_F(HugeLine, TheBoxShowsTheStartAndCopyAndAddUseTheWhole) {
    startWith({"first", address + " description"});
    clickLine(1);
    EXPECT_TRUE(box()->shortened());
    EXPECT_TRUE(box()->isReadOnly());
    // The box shows only the first kBoxChars characters followed by an ellipsis, and becomes
    // read-only while it does.
    EXPECT_EQ(box()->text(), QString::fromStdString(address.substr(0, kBoxChars)) + u'…');
    EXPECT_TRUE(edit1().toStdString() == address) << "the box holds the whole address";

    QTest::mouseClick(&form().get<Button4>(), Qt::LeftButton);
    EXPECT_TRUE(clipboard()->text().toStdString() == address) << "Копировать copies it whole";

    QTest::mouseClick(&form().get<Button3>(), Qt::LeftButton);
    EXPECT_TRUE(errors.isEmpty());
    // Add appends the whole address as a new CRLF-terminated line after the two rows already in
    // the file.
    EXPECT_TRUE(readBytes("Murvik.txt") ==
                "first\r\n" + address + " description\r\n" + address + "\r\n")
        << "Добавить stores it whole";
    EXPECT_TRUE(edit1().toStdString() == address) << "the box keeps it whole";
}

TEST_F(HugeLine, OpenTakesTheWholeAddress) {
    // An argument of a program start holds 128 KiB at most: this one is
    // longer than what the box shows and fits.
    const std::string longAddress = "http://example.org/" + repeated("abcdefghij/", 100000);
    startWith({longAddress + " d"});
    clickLine(0);
    ASSERT_TRUE(box()->shortened());
    QTest::mouseClick(&form().get<Button7>(), Qt::LeftButton);
    const auto received = opener.received();
    ASSERT_TRUE(received.has_value());
    ASSERT_EQ(received->size(), 1u);
    EXPECT_TRUE(received->front() == longAddress) << ">> opens it whole";
}

TEST_F(HugeLine, KeysAndTheMenuCopyFromTheWholeText) {
    startWith({address});
    clickLine(0);
    box()->setFocus();
    box()->setSelection(0, 7);
    QTest::keyClick(box(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard()->text(), "http://");
    box()->selectAll();
    QTest::keyClick(box(), Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_TRUE(clipboard()->text().toStdString() == address)
        << "a selection up to the … copies the rest";

    clipboard()->clear();
    // Sending a QContextMenuEvent makes QLineEdit run its menu modally, so the menu's Copy is
    // triggered from a timer that fires inside the menu's own loop.
    QTimer::singleShot(0, box(), [] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction* action : menu->actions())
            if (action->text().section(u'\t', 0, 0) == QLineEdit::tr("&Copy"))
                action->trigger();
        menu->close();
    });
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, box()->rect().center(),
                                box()->mapToGlobal(box()->rect().center()));
    QApplication::sendEvent(box(), &menuEvent);
    EXPECT_TRUE(clipboard()->text().toStdString() == address) << "the menu's Copy copies it whole";
}

TEST_F(HugeLine, APasteOfAHugeTextIsKeptWhole) {
    startWith({});
    const QString huge = QString::fromStdString(address);
    clipboard()->setText(huge);
    // The cursor is placed between '<' and '>', so the paste must land inside the existing text.
    box()->setText("<>");
    box()->setFocus();
    box()->setCursorPosition(1);
    QTest::keyClick(box(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(box()->shortened());
    EXPECT_TRUE(edit1() == u'<' + huge + u'>');
    QTest::mouseClick(&form().get<Button1>(), Qt::LeftButton);
    EXPECT_TRUE(edit1() == huge) << "Вставить keeps it whole";
    // A text set some other way ends the shortened view.
    box()->setText("typed");
    EXPECT_FALSE(box()->shortened());
    EXPECT_FALSE(box()->isReadOnly());
    EXPECT_EQ(edit1(), "typed");
}

TEST_F(HugeLine, TheStatusLineDrawsTheStartOfAHugeDescription) {
    // The size counts UTF-8 bytes. Each piece is 16 bytes of Cyrillic plus " & ", 19 bytes in all,
    // so 883,012 pieces make 16,777,228 bytes after the leading space.
    const std::string description = " " + repeated("Описание & ", 16 << 20);
    startWith({"http://a" + description});
    clickLine(0);
    AccelLabel* status = &form().get<Label1>();
    EXPECT_TRUE(label1() == QString::fromStdString(description)) << "the label keeps it whole";
    const QString start = QString::fromStdString(description).left(kClippedChars);
    // The accessible name comes from the first kClippedChars characters alone, with accelerators
    // stripped.
    EXPECT_EQ(status->accessibleName(), stripAccelerators(start));
    // What is drawn is the start alone: the label looks the same with it.
    const QImage drawn = status->grab().toImage();
    status->setText(start);
    EXPECT_EQ(drawn, status->grab().toImage());
}

} // namespace
