// The Qt face of the main window: layout, captions, fonts, icon, menu, keys,
// the greeting's colours and the labels' accessible names.
#include "platform/system/clock.h"
#include "qt/app_icon.h"
#include "tests/qt/gui_fixture.h"
#include "tests/support/case_name.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

// One expected control: its object name, its geometry in the client area, its caption and its tool
// tip.
struct ControlCase {
    const char* name;
    QRect geometry;
    const char* caption;
    const char* hint;
};

class Layout : public GuiTest, public ::testing::WithParamInterface<ControlCase> {};

// The caption is taken from whichever of QPushButton, QLabel or QLineEdit the widget is. Any other
// widget, such as the list, gives an empty caption.
TEST_P(Layout, EveryControlInItsPlaceWithItsCaptionAndHint) {
    startForm();
    const ControlCase& c = GetParam();
    auto* w = form().findChild<QWidget*>(QLatin1String(c.name));
    ASSERT_TRUE(w) << c.name;
    EXPECT_EQ(w->geometry(), c.geometry);
    EXPECT_EQ(w->toolTip(), QString::fromUtf8(c.hint));
    QString caption;
    if (auto* b = qobject_cast<QPushButton*>(w))
        caption = b->text();
    else if (auto* l = qobject_cast<QLabel*>(w))
        caption = l->text();
    else if (auto* e = qobject_cast<QLineEdit*>(w))
        caption = e->text();
    EXPECT_EQ(caption, QString::fromUtf8(c.caption));
    // The caption fits: nothing of it is cut off.
    if (!caption.isEmpty()) {
        // Push buttons get six pixels less than their width. A caption's line height must also fit
        // within the control's height.
        int room = w->width() - (qobject_cast<QPushButton*>(w) ? 6 : 0);
        EXPECT_LE(w->fontMetrics().horizontalAdvance(caption), room) << c.name;
        EXPECT_LE(w->fontMetrics().height(), w->height()) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Controls, Layout,
    ::testing::Values(ControlCase{"ListBox1", {8, 8, 393, 177}, "", ""},
                      ControlCase{"Edit1", {8, 192, 361, 21}, "", ""},
                      ControlCase{"Button7", {368, 189, 33, 25}, ">>", "Открыть Ссылку"},
                      ControlCase{"Label3", {320, 216, 81, 13}, "Мой IP", "Мой IP"},
                      ControlCase{"Label1", {13, 224, 292, 25}, "", ""},
                      ControlCase{"Label2", {320, 232, 73, 17}, "Ссылок: 0", ""},
                      ControlCase{
                          "Button1", {8, 256, 94, 25}, "Вставить", "Вставить содержимое буфера"},
                      ControlCase{"Button5", {108, 256, 94, 25}, "Фильтр", ""},
                      ControlCase{"Button4", {210, 256, 94, 25}, "Копировать", ""},
                      ControlCase{"Button9", {312, 256, 94, 25}, "Сделать BAK", ""},
                      ControlCase{"Button3", {8, 288, 94, 25}, "Добавить", ""},
                      ControlCase{"Button6", {108, 288, 94, 25}, "Показать Все", ""},
                      ControlCase{"Button8", {210, 288, 94, 25}, "Удалить запись", ""},
                      ControlCase{"Button2", {312, 288, 94, 25}, "Закрыть", ""}),
    CaseByName{});

// The window's size is fixed: its minimum equals its maximum, and it has no maximize button. The
// client area starts right below the menu bar.
TEST_F(Layout, WindowIsAFixed408By320ClientUnderTheMenu) {
    startForm();
    QWidget* client = form().centralWidget();
    EXPECT_EQ(client->size(), QSize(408, 320));
    EXPECT_EQ(form().minimumSize(), form().maximumSize());
    EXPECT_FALSE(form().windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(form().windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(form().windowTitle(), "Лимварь");
    EXPECT_EQ(client->mapTo(&form(), QPoint(0, 0)).y(), form().menuBar()->height());
}

TEST_F(Layout, FontsAndColours) {
    startForm();
    EXPECT_EQ(form().get<Button7>().font().pixelSize(), 13);
    EXPECT_TRUE(form().get<Button7>().font().bold());
    EXPECT_TRUE(form().get<Label1>().font().bold());
    EXPECT_FALSE(form().get<Label2>().font().bold());
    EXPECT_EQ(form().get<Button1>().font().pixelSize(), 11);
    // The list and the address box both take the application palette's tool-tip base colour.
    const QColor infoBk = QApplication::palette().color(QPalette::ToolTipBase);
    EXPECT_EQ(form().get<ListBox1>().palette().color(QPalette::Base), infoBk);
    EXPECT_EQ(form().get<Edit1>().palette().color(QPalette::Base), infoBk);
    writeBytes("Murvik.txt", "one\r\ntwo\r\n");
    // Clicking Button6 after writing two lines gives the list rows to measure, and each row must
    // be 13 pixels high.
    form().get<Button6>().click();
    EXPECT_EQ(form().get<ListBox1>().sizeHintForRow(0), 13);
}

TEST_F(Layout, TheAddressBoxHoldsALineOfAnyLength) {
    startForm();
    // 100,000 characters exceed QLineEdit's default maximum length of 32,767, yet the text must
    // stay whole.
    const QString longText(100000, u'x');
    form().get<Edit1>().setText(longText);
    EXPECT_EQ(form().get<Edit1>().text(), longText);
}

TEST_F(Layout, IconTitleAndVersion) {
    startForm();
    EXPECT_EQ(QApplication::applicationVersion(), "1.0.5.0");
    EXPECT_EQ(QGuiApplication::desktopFileName(), "io.github.limvar.Limvar");
    const QIcon icon = QApplication::windowIcon();
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size))) << size;
    // At device pixel ratio 1 the 32-pixel request must return the 32-pixel image itself, whose
    // pixels are then checked one by one.
    const QImage big = icon.pixmap(QSize(32, 32), 1.0).toImage();
    ASSERT_EQ(big.size(), QSize(32, 32));
    EXPECT_EQ(big.pixelColor(0, 0), QColor(Qt::black));       // outline
    EXPECT_EQ(big.pixelColor(1, 5), QColor(Qt::white));       // top-left edge
    EXPECT_EQ(big.pixelColor(30, 5), QColor(128, 128, 128));  // bottom-right edge
    EXPECT_EQ(big.pixelColor(16, 16), QColor(192, 192, 192)); // the plus sign's face
    // At twice the scale the window gets the 64-pixel image, not the 32
    // scaled up: its outline is two pixels wide.
    const QImage sharp = icon.pixmap(QSize(32, 32), 2.0).toImage();
    ASSERT_EQ(sharp.size(), QSize(64, 64));
    // Black at x 1 and white at x 2 on the 64-pixel image show an outline two pixels wide.
    EXPECT_EQ(sharp.pixelColor(1, 20), QColor(Qt::black));
    EXPECT_EQ(sharp.pixelColor(2, 20), QColor(Qt::white));
}

TEST_F(Layout, MenuItemsInTheirOrder) {
    startForm();
    auto captions = [](QMenu* m) {
        QStringList out;
        for (QAction* a : m->actions())
            out << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return out;
    };
    QStringList top;
    for (QAction* a : form().menuBar()->actions())
        top << a->text();
    EXPECT_EQ(top, QStringList({"Сеть", "Прочее"}));
    EXPECT_EQ(captions(form().N1), QStringList({"Тарвика", "ЗоМоГо", "Эльборат", "Zoruzavezer",
                                                "Яндекс", "-", "Отключка"}));
    EXPECT_EQ(captions(form().N9),
              QStringList({"ZELT", "Извлечь ссылки", "Редактировать", "Вельдочка"}));
}

class Keys : public GuiTest {
protected:
    // The window must really be active, or focusWidget() and key clicks would not act on the form.
    void SetUp() override {
        GuiTest::SetUp();
        startForm();
        QApplication::setActiveWindow(&form());
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form()));
    }
};

// Eleven Tab presses visit each of the eleven controls in the tab chain once and wrap back to
// Close. The labels are not in the chain.
TEST_F(Keys, FocusStartsOnCloseAndTabFollowsTheOrder) {
    EXPECT_EQ(QApplication::focusWidget(), &form().get<Button2>());
    QStringList order;
    for (int i = 0; i < 11; ++i) {
        order << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(order, QStringList({"Button2", "Button3", "Edit1", "Button4", "Button1", "Button5",
                                  "Button6", "Button7", "ListBox1", "Button8", "Button9"}));
    EXPECT_EQ(QApplication::focusWidget(), &form().get<Button2>());
}

TEST_F(Keys, EnterOrSpaceRightAfterStartCloses) {
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
        // A fresh form is started for each key, because the first press already closes the window.
        startForm();
        QApplication::setActiveWindow(&form());
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form()));
        QTest::keyClick(&form().get<Button2>(), key);
        EXPECT_FALSE(form().isVisible()) << key;
    }
}

// Return on Show All presses only that button and leaves the window open, so Close does not act as
// a default button.
TEST_F(Keys, EnterPressesOnlyTheFocusedButton) {
    form().get<Button6>().setFocus();
    QTest::keyClick(&form().get<Button6>(), Qt::Key_Return);
    EXPECT_TRUE(form().isVisible());
}

TEST_F(Keys, EscInTheAddressBoxCloses) {
    form().get<Edit1>().setFocus();
    QTest::keyClick(&form().get<Edit1>(), Qt::Key_Escape, Qt::ShiftModifier);
    EXPECT_TRUE(form().isVisible()) << "Shift+Esc is not Esc";
    QTest::keyClick(&form().get<Edit1>(), Qt::Key_Escape);
    EXPECT_FALSE(form().isVisible());
}

TEST_F(Keys, EscInTheListCloses) {
    form().get<ListBox1>().setFocus();
    QTest::keyClick(&form().get<ListBox1>(), Qt::Key_Escape);
    EXPECT_FALSE(form().isVisible());
}

class Greeting : public GuiTest {};

TEST_F(Greeting, RedListColoursReachThePalette) {
    // A fixed local time makes the form start with its greeting, which sets the title and colours
    // the list red on black.
    limvar::setFixedLocalTime(limvar::LocalTime{2026, 10, 31, 6});
    startForm();
    EXPECT_EQ(form().windowTitle(), " Привет из Ада!!!");
    EXPECT_EQ(form().get<ListBox1>().palette().color(QPalette::Text), QColor(255, 0, 0));
    EXPECT_EQ(form().get<ListBox1>().palette().color(QPalette::Base), QColor(0, 0, 0));
}

TEST_F(Greeting, GreetingLeavesTheApplicationTitle) {
    limvar::setFixedLocalTime(limvar::LocalTime{2026, 12, 31, 4});
    startForm();
    // The greeting changes the window title, yet the icon text keeps the application's name.
    EXPECT_EQ(form().windowIconText(), "Лимварь");
}

// A single & is dropped, && becomes one &, and a trailing & is dropped.
TEST(AccelLabelText, AmpersandsAreAcceleratorMarkers) {
    EXPECT_EQ(stripAccelerators("a&&b"), "a&b");
    EXPECT_EQ(stripAccelerators("&File"), "File");
    EXPECT_EQ(stripAccelerators("R&D and &&"), "RD and &");
    EXPECT_EQ(stripAccelerators("end&"), "end");
}

TEST_F(GuiTest, LabelsAreNamedForScreenReadersAsShown) {
    startForm();
    // The doubled ampersand is shown as one, and the accessible name must match what is shown.
    form().get<Label1>().setText(" Tom && Jerry");
    EXPECT_EQ(form().get<Label1>().accessibleName(), " Tom & Jerry");
    EXPECT_EQ(form().get<Label3>().accessibleName(), "Мой IP");
}

// A long list is shown before all its rows have their place: a row far down,
// selected from code or reached by a key, is scrolled into view all the same.
class FarRow : public GuiTest, public ::testing::WithParamInterface<const char*> {};

// 60,000 rows are loaded. The target row is reached either by SetItemIndex or by the End key from
// row 0, and for End the expected row is 50,000.
TEST_P(FarRow, IsScrolledIntoView) {
    std::string list;
    for (int i = 0; i < 60000; ++i)
        list += "http://site/" + std::to_string(i) + " page\r\n";
    writeBytes("Murvik.txt", list);
    startForm();
    QtListBox* box = &form().get<ListBox1>();
    box->show();
    int expected = 40000;
    if (std::string(GetParam()) == "SetItemIndex") {
        box->SetItemIndex(expected);
    } else {
        box->SetItemIndex(0);
        QTest::keyClick(box, Qt::Key_End);
        expected = 50000;
    }
    EXPECT_EQ(box->ItemIndex(), expected);
    const QRect row = box->visualRect(box->links()->index(expected));
    // The row's rectangle must intersect the viewport, so the row was actually scrolled into view.
    EXPECT_TRUE(box->viewport()->rect().intersects(row)) << row.y();
}

INSTANTIATE_TEST_SUITE_P(Ways, FarRow, ::testing::Values("SetItemIndex", "EndKey"),
                         [](const auto& info) { return std::string(info.param); });
