#include "qt/error_dialog.h"

#include "form/texts.h"
#include "qt/qt_text.h"

#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

namespace {
ErrorSink& sink() {
    static ErrorSink s;
    return s;
}
} // namespace

void setErrorSink(ErrorSink s) {
    sink() = std::move(s);
}

std::unique_ptr<QMessageBox> errorBox(const QString& text) {
    const QString title = qtText(texts::kTitle);
    auto box = std::make_unique<QMessageBox>(QMessageBox::Critical, title, QString(),
                                             QMessageBox::Ok, QApplication::activeWindow());
    box->setTextFormat(Qt::PlainText); // a message is never markup
    box->setText(text);
    // A short text makes a box narrower than its title bar needs: the title
    // in the window manager's font, which is often larger than the box's,
    // beside the icon and the title bar's buttons.
    const int titleRoom = 2 * QFontMetrics(box->font()).horizontalAdvance(title) + 160;
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout()))
        grid->addItem(new QSpacerItem(titleRoom, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    return box;
}

void showErrorBox(const QString& text) {
    if (sink()) {
        sink()(text);
        return;
    }
    std::unique_ptr<QMessageBox> box = errorBox(text);
    box->exec();
}
