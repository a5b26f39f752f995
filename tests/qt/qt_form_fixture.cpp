// The form's tests on the Qt face: the real window on Qt's offscreen
// platform, worked as a user's actions work it: mouse clicks through the
// buttons, the list's viewport and the menu bar, keys and typed text
// through the address box; the readers ask the widgets what they show. The
// error box is the real QMessageBox: a watcher reads its title and text
// when it is shown, and presses OK.
#include "links/codepage.h"
#include "qt/qt_text.h"
#include "qt/shown_text.h"
#include "tests/form/form_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

struct ShownBox {
    QString title, text;
    QMessageBox::Icon icon;
};
std::vector<ShownBox> shownBoxes;

// Reads every message box as it is shown, then presses its OK.
class BoxWatcher : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* box = qobject_cast<QMessageBox*>(watched);
        if (box && event->type() == QEvent::Show) {
            shownBoxes.push_back({box->windowTitle(), box->text(), box->icon()});
            QTimer::singleShot(0, box, [box] {
                if (QAbstractButton* ok = box->button(QMessageBox::Ok))
                    QTest::mouseClick(ok, Qt::LeftButton);
            });
        }
        return false;
    }
};
BoxWatcher* watcher = nullptr;

// The changes of the list's content: resets, insertions, removals.
int contentChanges = 0;

std::string utf8Of(const QString& text) {
    return text.toStdString();
}

} // namespace

QtFaceForm::QtFaceForm(std::string arguments) : CountedBeeps(std::move(arguments)) {
    LinkListModel* model = get<ListBox1>().links();
    QObject::connect(model, &QAbstractItemModel::modelReset, model, [] { ++contentChanges; });
    QObject::connect(model, &QAbstractItemModel::rowsInserted, model, [] { ++contentChanges; });
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, model, [] { ++contentChanges; });
    showCentred();
    if (!QTest::qWaitForWindowExposed(this))
        ADD_FAILURE() << "the window was not shown";
}

void FormTest::setUpFace() {
    contentChanges = 0;
    shownBoxes.clear();
    watcher = new BoxWatcher;
    qApp->installEventFilter(watcher);
}

void FormTest::tearDownFace() {
    qApp->removeEventFilter(watcher);
    delete watcher;
    watcher = nullptr;
    for (const ShownBox& box : shownBoxes) {
        EXPECT_EQ(utf8Of(box.title), "Лимварь") << "the error box's title";
        EXPECT_EQ(box.icon, QMessageBox::Critical) << "the error box's icon";
    }
}

namespace {

// A click on the menu bar's title of the menu that holds the item, then on
// the item.
void chooseFromMenu(QtForm1& window, QAction& item) {
    for (QMenu* menu : {window.N1, window.N9}) {
        if (!menu->actions().contains(&item))
            continue;
        QMenuBar* bar = window.menuBar();
        QTest::mouseClick(bar, Qt::LeftButton, {},
                          bar->actionGeometry(menu->menuAction()).center());
        if (!QTest::qWaitFor([&] { return menu->isVisible(); }, 5000)) {
            ADD_FAILURE() << "the menu did not open";
            return;
        }
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(&item).center());
        if (!QTest::qWaitFor([&] { return !menu->isVisible(); }, 5000))
            ADD_FAILURE() << "the menu did not close";
        return;
    }
    ADD_FAILURE() << "a menu item in no menu";
}

void clickAt(QtListBox& list, int index, bool twice) {
    const QModelIndex i = list.links()->index(index);
    list.scrollTo(i);
    const QPoint at = list.visualRect(i).center();
    QWidget* viewport = list.viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
    if (twice) {
        // What the window system delivers for a second press soon after:
        // a double click, then its release.
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
    }
}

} // namespace

void FormTest::press(TClickable& control) {
    QtFaceForm& f = *form_;
    for (const layout::MenuItem& m : layout::kMenuItems)
        if (&control == &f.item(m.id)) {
            chooseFromMenu(f, f.item(m.id));
            return;
        }
    for (const layout::Control& c : layout::kControls) {
        QWidget* clicked = nullptr;
        if (auto* label = f.controlAs<AccelLabel>(c.id); label && &control == label)
            clicked = label;
        else if (auto* button = f.controlAs<QtButton>(c.id); button && &control == button)
            clicked = button;
        if (clicked) {
            QTest::mouseClick(clicked, Qt::LeftButton);
            return;
        }
    }
    FAIL() << "a control the user cannot click";
}

void FormTest::clickLine(int index) {
    clickAt(form_->get<ListBox1>(), index, false);
}

void FormTest::doubleClickLine(int index) {
    clickAt(form_->get<ListBox1>(), index, true);
}

// Ctrl+A, then the text as an input method commits it: the box's own input
// handling replaces the selection, whatever the text holds. A box that
// shows only the start of a longer text takes no typing; there the text is
// set as a paste of a longer text would set it.
void FormTest::type(const std::string& utf8) {
    QtEdit& box = form_->get<Edit1>();
    const QString text = QString::fromStdString(utf8);
    if (box.isReadOnly() || text.size() > kBoxChars) {
        box.setAddress(text);
        return;
    }
    QTest::mouseClick(&box, Qt::LeftButton);
    QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty()) {
        QTest::keyClick(&box, Qt::Key_Delete);
        return;
    }
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(&box, &commit);
}

void FormTest::typeBytes(const std::string& cp1251) {
    type(limvar::cp1251ToUtf8(cp1251));
}

void FormTest::putCursor(std::size_t position) {
    QtEdit& box = form_->get<Edit1>();
    QTest::keyClick(&box, Qt::Key_Home);
    for (std::size_t i = 0; i < position; ++i)
        QTest::keyClick(&box, Qt::Key_Right);
}

// The rows the view shows, checked against the count the view's model
// reports.
std::vector<std::string> FormTest::listLines() const {
    const QtListBox& list = form_->get<ListBox1>();
    const limvar::LinkRows& rows = list.Rows();
    EXPECT_EQ(list.model()->rowCount(), static_cast<int>(rows.size())) << "the view's count";
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < rows.size(); ++i)
        lines.emplace_back(rows.bytes(i));
    return lines;
}

int FormTest::listUpdates() const {
    return contentChanges;
}

std::string FormTest::label1() const {
    return utf8Of(form_->get<Label1>().text());
}

std::string FormTest::label2() const {
    return utf8Of(form_->get<Label2>().text());
}

std::string FormTest::label3() const {
    return utf8Of(form_->get<Label3>().text());
}

std::string FormTest::edit1() const {
    return utf8Of(form_->get<Edit1>().address());
}

std::string FormTest::edit1Bytes() const {
    return limvar::utf16ToCp1251(form_->get<Edit1>().address().toStdU16String()).value_or("");
}

std::u16string FormTest::selectedText() const {
    return form_->get<Edit1>().selectedText().toStdU16String();
}

std::string FormTest::caption() const {
    return utf8Of(form_->windowTitle());
}

bool FormTest::windowClosed() const {
    return !form_->isVisible();
}

namespace {
TColor colourOf(const QtListBox& list, QPalette::ColorRole role) {
    const QColor c = list.palette().color(role);
    return TColor{static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
                  static_cast<std::uint8_t>(c.blue())};
}
} // namespace

TColor FormTest::listBackground() const {
    return colourOf(form_->get<ListBox1>(), QPalette::Base);
}

TColor FormTest::listTextColour() const {
    return colourOf(form_->get<ListBox1>(), QPalette::Text);
}

int& FormTest::beeps() {
    return form_->beeps;
}

std::vector<std::string> FormTest::errors() const {
    std::vector<std::string> out;
    for (const ShownBox& box : shownBoxes)
        out.push_back(utf8Of(box.text));
    return out;
}

std::optional<std::u16string> FormTest::clipboardText() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasText())
        return std::nullopt;
    return data->text().toStdU16String();
}

void FormTest::setClipboardText(const std::optional<std::u16string>& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (text)
        clipboard->setText(qtText(*text));
    else
        clipboard->clear();
}
