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

void showErrorBox(const QString& text) {
    if (sink()) {
        sink()(text);
        return;
    }
    QMessageBox box(QMessageBox::Critical, qtText(texts::kTitle), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}
