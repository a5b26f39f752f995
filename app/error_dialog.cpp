/*
 * Sends an exception's message, with errorDialogText's full stop, to the installed sink or else to
 * a modal box from errorBox; the sink is a function-local static.
 */
#include "app/error_dialog.h"

#include <QApplication>
#include <QMessageBox>

namespace {
ErrorSink& sink() {
    static ErrorSink s;
    return s;
}
} // namespace

QString errorDialogText(const QString& message) {
    // For example, "Нет файла" gains a full stop, but "Ошибка!" keeps its end because '!' is
    // U+0021, below '.'.
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + u'.';
    return message;
}

void setErrorSink(ErrorSink s) {
    sink() = std::move(s);
}

std::unique_ptr<QMessageBox> errorBox(const QString& text) {
    auto box =
        std::make_unique<QMessageBox>(QMessageBox::Critical, QStringLiteral("Лимварь"), QString(),
                                      QMessageBox::Ok, QApplication::activeWindow());
    box->setTextFormat(Qt::PlainText); // a message is never markup
    box->setText(text);
    return box;
}

void showError(const std::exception& error) {
    QString text = errorDialogText(QString::fromUtf8(error.what()));
    if (sink()) {
        sink()(text);
        return;
    }
    std::unique_ptr<QMessageBox> box = errorBox(text);
    box->exec();
}
