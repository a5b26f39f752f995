// The window readable under any font and by a screen reader: the window's
// font on every control whatever the application's font, captions fitted,
// one row per line, the start of a long address, names and announcements.
#include "qt/error_dialog.h"
#include "qt/fitted_font.h"
#include "qt/qt_translations.h"
#include "tests/qt/gui_fixture.h"
#include "tests/support/case_name.h"
#include "tests/support/own_addresses.h"

#include <QAccessible>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTranslator>
#include <cstdlib>

using ::testing::Contains;

namespace {

// The controls that show a caption, and the text each must show whole.
std::vector<std::pair<QWidget*, QString>> captions(QtForm1& f) {
    // Walks layout::kControls and keeps only those controls that controlAs returns as a QtButton,
    // each paired with the text it shows now. It then adds the two labels with the widest texts
    // they are checked against: a five-digit link count and the caption of the IP label. The
    // labels are therefore measured against text they may show later, not only against their
    // current text.
    std::vector<std::pair<QWidget*, QString>> out;
    for (const layout::Control& c : layout::kControls)
        if (QtButton* b = f.controlAs<QtButton>(c.id))
            out.emplace_back(b, b->text());
    out.emplace_back(&f.get<Label2>(), QStringLiteral("Ссылок: 50001"));
    out.emplace_back(&f.get<Label3>(), QStringLiteral("Мой IP"));
    return out;
}

// Measures each caption's advance width in the control's own font against the room it has. A
// failure reports the font stretch, because a narrowed stretch is how the tests below see that a
// caption was fitted.
void expectEveryCaptionWhole(QtForm1& f) {
    for (auto [w, text] : captions(f)) {
        // qobject_cast yields null for a label, so a label gets its whole width and a push button
        // gets its width less six pixels.
        const int room = qobject_cast<QPushButton*>(w) ? w->width() - 6 : w->width();
        EXPECT_LE(QFontMetrics(w->font()).horizontalAdvance(text), room)
            << w->objectName().toStdString() << " at stretch " << w->font().stretch();
    }
}

// The tests below change QApplication fonts, which outlive a single form. Teardown puts them back
// before the base teardown runs.
class Readable : public GuiTest {
protected:
    void TearDown() override {
        QApplication::setFont(windowFont());
        // Replaces the font set for the QPushButton class with a default QFont, so a class font
        // from one test cannot reach the buttons of the next.
        QApplication::setFont(QFont(), "QPushButton");
        GuiTest::TearDown();
    }
};

// Both application-wide fonts change after the form exists. Every control must still carry the
// window font: 11 pixels and not bold, except Button7 at 13 pixels and bold, and Label1, which is
// bold.
TEST_F(Readable, AnApplicationFontSetAfterStartChangesNoControl) {
    startForm();
    // What a platform theme does once the program runs: a large serif font
    // for the application, and another for its buttons.
    QApplication::setFont(QFont(QStringLiteral("DejaVu Serif"), 16, QFont::Bold));
    QApplication::setFont(QFont(QStringLiteral("DejaVu Serif"), 20), "QPushButton");
    // QFontInfo gives the family actually resolved. A requested family that is not installed
    // resolves to another, so comparing resolved families keeps the check meaningful on any
    // machine.
    const QString family = QFontInfo(windowFont()).family();
    std::vector<QWidget*> controls = {&form().get<ListBox1>(),
                                      &form().get<Edit1>(),
                                      &form().get<Label1>(),
                                      &form().get<Label2>(),
                                      &form().get<Label3>(),
                                      form().MainMenu1,
                                      form().N1,
                                      form().N9};
    // captions() adds the buttons. Label2 and Label3 are already in the list, so they are simply
    // checked twice.
    for (auto [w, text] : captions(form()))
        controls.push_back(w);
    for (QWidget* w : controls) {
        const bool big = w == &form().get<Button7>();
        EXPECT_EQ(w->font().pixelSize(), big ? 13 : 11) << w->objectName().toStdString();
        EXPECT_EQ(QFontInfo(w->font()).family(), family) << w->objectName().toStdString();
        EXPECT_EQ(w->font().bold(), big || w == &form().get<Label1>())
            << w->objectName().toStdString();
    }
    expectEveryCaptionWhole(form());
}

// Run also under qt6ct with a 12-point font (tests/qt/qt6ct); the theme sets
// the application's font once the event loop runs.
TEST_F(Readable, TheDesktopThemesFontReachesNoControl) {
    startForm();
    form().show();
    // Showing the form and processing events gives a theme that acts from the event loop its
    // chance to set the application font before anything is measured.
    QApplication::processEvents();
    // When the variable is set, the test first requires the theme's point size to be in effect, so
    // a pass cannot come from a theme that never ran. Without the variable the test only checks
    // the controls.
    if (const char* points = std::getenv("LIMVAR_THEME_FONT_POINTS")) {
        ASSERT_EQ(QApplication::font().pointSize(), std::atoi(points))
            << "the theme is not in effect";
    }
    for (auto [w, text] : captions(form()))
        EXPECT_EQ(w->font().pixelSize(), w == &form().get<Button7>() ? 13 : 11);
    expectEveryCaptionWhole(form());
}

// Setting a font directly on each control must trigger fitting again in both directions. At 13
// pixels a long caption has to be narrowed, and back at 11 pixels a short caption returns to full
// stretch 100.
TEST_F(Readable, AFontChangeOnAControlIsFittedAgain) {
    startForm();
    for (auto [w, text] : captions(form()))
        w->setFont(windowFont(13));
    expectEveryCaptionWhole(form());
    EXPECT_LT(form().get<Button8>().font().stretch(), 100); // "Удалить запись" was narrowed
    for (auto [w, text] : captions(form()))
        w->setFont(windowFont(11));
    EXPECT_EQ(form().get<Button2>().font().stretch(), 100); // "Закрыть" fits at full width again
    expectEveryCaptionWhole(form());
}

// A label must fit the widest text it shows from the start, not only the text it shows at that
// moment.
TEST_F(Readable, TheCountOfTheLongestListAndAnAddressFitTheirLabels) {
    startForm();
    EXPECT_LE(QFontMetrics(form().get<Label2>().font()).horizontalAdvance("Ссылок: 50001"),
              form().get<Label2>().width());
    EXPECT_LE(QFontMetrics(form().get<Label3>().font()).horizontalAdvance("255.255.255.255"),
              form().get<Label3>().width());
}

// LF, TAB and DEL sit inside the first line, and only CRLF ends a line, so the file holds two
// rows. The replacement count is two newlines, one tab and one DEL, which makes 4.
TEST_F(Readable, ALineHoldingControlBytesIsOneRowWithItsBytesKept) {
    const std::string odd = "http://a first\nsecond\nthird\tend\x7f";
    writeBytes("Murvik.txt", odd + "\r\nhttp://b plain\r\n");
    startForm();
    QtListBox* list = &form().get<ListBox1>();
    ASSERT_EQ(list->Count(), 2);
    const QModelIndex first = list->model()->index(0, 0);
    const QString shown = first.data().toString();
    EXPECT_FALSE(shown.contains(u'\n'));
    EXPECT_FALSE(shown.contains(u'\t'));
    EXPECT_EQ(shown.count(QChar(QChar::ReplacementCharacter)), 4);
    // Both rows must have the same height, and that height must be one font line. This shows the
    // embedded newlines neither wrap nor grow the row.
    EXPECT_EQ(list->visualRect(first).height(),
              list->visualRect(list->model()->index(1, 0)).height());
    EXPECT_EQ(list->visualRect(first).height(), QFontMetrics(list->font()).height());
    // The replacement characters exist only on screen. Line(0) still returns the original bytes.
    EXPECT_EQ(list->Line(0), odd);
}

TEST_F(Readable, AClickShowsTheStartOfALongAddress) {
    // The address is 20 plus 400 characters, far wider than the box. Cursor position 0 means the
    // visible part is the address's start, while edit1() still holds the whole address.
    const std::string address = "https://example.org/" + std::string(400, 'x');
    writeBytes("Murvik.txt", address + " Long\r\n");
    startForm();
    form().show();
    clickLine(0);
    EXPECT_EQ(edit1().toStdString(), address);
    EXPECT_EQ(form().get<Edit1>().cursorPosition(), 0);
}

// One expectation for a screen reader: the control's object name, then its accessible name and
// description in UTF-8.
struct NameCase {
    const char* control;
    const char* name;
    const char* description;
};

class AccessibleNames : public GuiTest, public ::testing::WithParamInterface<NameCase> {};

// The control is found by object name, and its text is read through QAccessible's interface, the
// same interface assistive tools query.
TEST_P(AccessibleNames, AScreenReaderSaysWhatTheControlIs) {
    startForm();
    auto* w = form().findChild<QWidget*>(QLatin1String(GetParam().control));
    ASSERT_TRUE(w);
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->text(QAccessible::Name), QString::fromUtf8(GetParam().name));
    EXPECT_EQ(a->text(QAccessible::Description), QString::fromUtf8(GetParam().description));
}

INSTANTIATE_TEST_SUITE_P(
    Controls, AccessibleNames,
    ::testing::Values(
        NameCase{"ListBox1", "Список ссылок",
                 "Ссылки из файла Murvik.txt. Выбранная ссылка появляется в поле адреса, двойной "
                 "щелчок открывает её."},
        NameCase{"Edit1", "Адрес",
                 "Адрес, который открыть, добавить или скопировать. Звёздочка означает пробел."},
        NameCase{"Button7", "Открыть ссылку", "Открыть Ссылку"},
        NameCase{"Button1", "Вставить", "Вставить содержимое буфера"},
        NameCase{"Label3", "Мой IP", "Показать адрес этого компьютера: щелчок или Ctrl+I"}),
    [](const auto& info) { return caseName(info.param.control); });

TEST_F(Readable, CtrlIDoesWhatAClickOnMyIpDoes) {
    startForm();
    form().show();
    QApplication::setActiveWindow(&form());
    form().get<Button2>().setFocus();
    QTest::keyClick(&form(), Qt::Key_I, Qt::ControlModifier);
    EXPECT_THAT(ownAddresses(), Contains(form().get<Label3>().text().toStdString()));
    EXPECT_TRUE(form().get<Button2>().hasFocus()); // the focus stays where it was
}

// Installs Qt's own Russian catalogue and checks that a QLineEdit context-menu text is translated.
// The translator is then removed and deleted, and the English text must come back, so later tests
// run untranslated.
TEST_F(Readable, QtsOwnTextsInRussian) {
    QTranslator* russian = installQtTranslations(*qApp, QLocale(QLocale::Russian, QLocale::Russia));
    ASSERT_TRUE(russian) << "qtbase_ru is missing";
    // The address box's context menu.
    EXPECT_EQ(QCoreApplication::translate("QLineEdit", "&Undo").remove(u'&'), "Отменить действие");
    EXPECT_NE(QCoreApplication::translate("QLineEdit", "Select All"), "Select All");
    QCoreApplication::removeTranslator(russian);
    delete russian;
    EXPECT_EQ(QCoreApplication::translate("QLineEdit", "Select All"), "Select All");
}

TEST(ErrorBox, WideEnoughForItsTitleWhateverItsText) {
    // The message is short on purpose, so the box's width cannot come from its text and must come
    // from fitting the title.
    std::unique_ptr<QMessageBox> box = errorBox("I/O error 5.");
    box->show();
    EXPECT_EQ(box->windowTitle(), "Лимварь");
    // The title in a 20-pixel title-bar font, the icon and three buttons.
    QFont titleFont = windowFont(20, true);
    EXPECT_GE(box->width(), QFontMetrics(titleFont).horizontalAdvance("Лимварь") + 120);
    box->close();
}

} // namespace
