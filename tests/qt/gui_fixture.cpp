/*
 * GuiTest sends every error message into the static errors list and fixes the local clock before
 * each test. startForm builds a beep-counting QtForm1 and shows it, and the list readers and the
 * line clicker work on its ListBox1. TearDown destroys the window before it clears the error sink
 * and the fixed time.
 */
#include "tests/qt/gui_fixture.h"

#include "platform/system/clock.h"
#include "qt/error_dialog.h"

#include <QTest>

QStringList GuiTest::errors;

void GuiTest::SetUp() {
    errors.clear();
    // The lambda captures nothing, so it can add to errors only because errors is static.
    setErrorSink([](const QString& text) { errors << text; });
    // An ordinary day: no greeting.
    limvar::setFixedLocalTime(limvar::LocalTime{2026, 3, 4, 3, 12, 0, 0});
}

void GuiTest::TearDown() {
    // The window is destroyed first, while the error sink and the fixed time it might still use
    // are in place.
    form_.reset();
    setErrorSink({});
    limvar::setFixedLocalTime(std::nullopt);
}

QtForm1& GuiTest::startForm(const std::string& arguments) {
    // The old window is destroyed before the new one is built, so at most one exists at a time.
    form_.reset();
    form_ = std::make_unique<CountedBeeps<QtForm1>>(arguments);
    form_->showCentred();
    return *form_;
}

std::vector<std::string> GuiTest::listLines() const {
    std::vector<std::string> lines;
    for (int i = 0; i < form_->get<ListBox1>().Count(); ++i)
        lines.emplace_back(form_->get<ListBox1>().Line(i));
    return lines;
}

void GuiTest::clickLine(int index) {
    QtListBox* list = &form_->get<ListBox1>();
    // The row is scrolled into view first, so that its visualRect lies inside the viewport and the
    // click lands on the row.
    list->scrollTo(list->links()->index(index));
    const QRect r = list->visualRect(list->links()->index(index));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
}

void GuiTest::press(QPushButton* button) {
    QTest::mouseClick(button, Qt::LeftButton);
}

QString countText(int n) {
    return QStringLiteral("Ссылок: ") + QString::number(n);
}
