// The commands through the Qt face's own ways: typed keys, the menu chosen
// with the mouse, the list model's text, and the status line's messages
// within the width of Label1.
#include "tests/qt/gui_fixture.h"
#include "tests/support/fake_opener.h"
#include "tests/support/own_addresses.h"
#include "tests/support/program_fakes.h"

#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <filesystem>
#include <fstream>

namespace {

// Types into a box key by key, as a keyboard of any layout would.
void typeText(QLineEdit* box, const QString& text) {
    for (QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// Counts the paint events a widget gets.
class PaintCount : public QObject {
public:
    explicit PaintCount(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

void appendElsewhere(const std::string& bytes) {
    std::ofstream("Murvik.txt", std::ios::binary | std::ios::app) << bytes;
}

} // namespace

// The view over the list lays its rows out anew once for each new content.
TEST_F(GuiTest, EachReloadIsOneResetOfTheListsModel) {
    writeBytes("Murvik.txt", "a A\r\nb B\r\nab AB\r\n");
    startForm();
    QSignalSpy resets(form().get<ListBox1>().links(), &QAbstractItemModel::modelReset);
    press(&form().get<Button6>()); // "Показать Все"
    EXPECT_EQ(resets.count(), 1);
    form().get<Edit1>().setText("b");
    press(&form().get<Button5>()); // "Фильтр"
    EXPECT_EQ(resets.count(), 2);
    clickLine(0);
    press(&form().get<Button8>()); // a delete in a filter's result filters anew
    EXPECT_EQ(resets.count(), 3);
    EXPECT_THAT(listLines(), ::testing::ElementsAre("ab AB"));
    press(&form().get<Button6>());
    EXPECT_EQ(resets.count(), 4);
    appendElsewhere("c C\r\n");
    clickLine(0);
    press(&form().get<Button8>()); // a file changed elsewhere is read again
    EXPECT_EQ(resets.count(), 5);
    EXPECT_THAT(listLines(), ::testing::ElementsAre("ab AB", "c C"));
    EXPECT_TRUE(errors.isEmpty());
}

// A delete that reads the list again paints no row before the list is
// read: the new rows are painted when the window next paints.
TEST_F(GuiTest, ADeleteThatReadsTheListAgainPaintsOnlyTheNewRows) {
    writeBytes("Murvik.txt", "a A\r\nb B\r\n");
    startForm();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form()));
    appendElsewhere("c C\r\n");
    clickLine(1);
    // The press draws the button pressed, and with it whatever waits to be
    // drawn; the delete runs on the release.
    QtButton& remove = form().get<Button8>();
    QTest::mousePress(&remove, Qt::LeftButton);
    PaintCount count(form().get<ListBox1>().viewport());
    QTest::mouseRelease(&remove, Qt::LeftButton);
    EXPECT_EQ(count.paints, 0) << "painted while the delete ran";
    EXPECT_TRUE(QTest::qWaitFor([&] { return count.paints > 0; }, 5000));
    EXPECT_THAT(listLines(), ::testing::ElementsAre("a A", "c C"));
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(GuiTest, TypedCyrillicCapitalsFilterTheList) {
    writeBytes("Murvik.txt", "http://Example.org/Page \xCC\xEE\xE9 \xD1\xE0\xE9\xF2\r\nother\r\n");
    startForm();
    form().get<Edit1>().clear();
    typeText(&form().get<Edit1>(), "САЙТ");
    press(&form().get<Button5>());
    EXPECT_THAT(listLines(),
                ::testing::ElementsAre("http://Example.org/Page \xCC\xEE\xE9 \xD1\xE0\xE9\xF2"));
    EXPECT_EQ(label2(), countText(1));
}

TEST_F(GuiTest, TheListShowsEachLineAsText) {
    writeBytes("Murvik.txt", "http://a A\r\n\r\nsite \xCC\xEE\xE9\r\n\xEF\xBB\xBFx\r\n");
    startForm();
    QAbstractItemModel* model = form().get<ListBox1>().model();
    EXPECT_EQ(model->data(model->index(2, 0)).toString(), "site Мой");
    // A UTF-8 byte-order mark is three characters of the code page.
    EXPECT_EQ(model->data(model->index(3, 0)).toString(), "п»їx");
    EXPECT_EQ(model->data(model->index(3, 0), Qt::AccessibleTextRole).toString(), "п»їx");
}

TEST_F(GuiTest, AnUnstorableTextIsRefusedWithABeep) {
    writeBytes("Murvik.txt", "a\r\n");
    startForm();
    form().get<Edit1>().setText("中文");
    press(&form().get<Button3>());
    EXPECT_EQ(beeps(), 1);
    EXPECT_EQ(label1(), "Эти символы нельзя сохранить в файле!");
    EXPECT_EQ(readBytes("Murvik.txt"), "a\r\n");
}

class StatusMessage : public GuiTest, public ::testing::WithParamInterface<const char*> {};

// The whole message can be read in the status line.
TEST_P(StatusMessage, FitsTheStatusLine) {
    startForm();
    const QString message = QString::fromUtf8(GetParam());
    form().get<Label1>().setText(message);
    EXPECT_LE(form().get<Label1>().fontMetrics().horizontalAdvance(message),
              form().get<Label1>().width())
        << GetParam();
}

// The cases' names, in the order of the values below.
const char* const kMessageNames[] = {"CannotStore", "NoBackup",     "NothingSelected",
                                     "FileChanged", "TooManyFound", "NotAllShown",
                                     "CopyFailed",  "CopySaved"};

INSTANTIATE_TEST_SUITE_P(Messages, StatusMessage,
                         ::testing::Values("Эти символы нельзя сохранить в файле!",
                                           "Нет копии Murvik.bak, запись не удалена!",
                                           "А удалять-то что?! Ни хуя не отмечено!",
                                           "Файл изменён, нажмите «Показать Все»",
                                           "Найдено слишком много!", "Показано не всё!",
                                           "Не удалось сохранить в 31235959.txt",
                                           "Сохранено в 31235959.txt"),
                         [](const auto& info) { return std::string(kMessageNames[info.index]); });

class MenuMouse : public GuiTest {
protected:
    std::filesystem::path started = dir.path() / "started";
    FakeOpener opener;
};

// The user's way: a click on the menu's title, then on the item.
TEST_F(MenuMouse, ItemsAreChosenWithTheMouse) {
    startForm();
    writeRecorder("Welda.exe", started);
    auto choose = [this](QMenu* menu, QAction* action) {
        QMenuBar* bar = form().menuBar();
        QTest::mouseClick(bar, Qt::LeftButton, {},
                          bar->actionGeometry(menu->menuAction()).center());
        EXPECT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, 2000));
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        EXPECT_TRUE(QTest::qWaitFor([&] { return !menu->isVisible(); }, 2000));
    };
    choose(form().N9, &form().get<N13>());
    EXPECT_EQ(waitForFile(started), (dir.path() / "Welda.exe").string() + "\n");
    choose(form().N1, &form().get<N7>());
    EXPECT_EQ(opener.received(), std::vector<std::string>{"https://yandex.ru/"});
}

TEST_F(GuiTest, AMouseClickOnTheAddressLabelShowsTheAddressAndKeepsItsHint) {
    startForm();
    EXPECT_EQ(form().get<Label3>().toolTip(), "Мой IP");
    QTest::mouseClick(&form().get<Label3>(), Qt::LeftButton);
    EXPECT_THAT(ownAddresses(), ::testing::Contains(form().get<Label3>().text().toStdString()));
    EXPECT_EQ(form().get<Label3>().toolTip(), "Мой IP");
}
