#include "qt/error_dialog.h"

#include "form/texts.h"
#include "qt/qt_text.h"

#include <QApplication>
#include <QMessageBox>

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
    auto box =
        std::make_unique<QMessageBox>(QMessageBox::Critical, qtText(texts::kTitle), QString(),
                                      QMessageBox::Ok, QApplication::activeWindow());
    box->setTextFormat(Qt::PlainText); // a message is never markup
    box->setText(text);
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
