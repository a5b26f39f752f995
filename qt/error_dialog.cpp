#include "qt/error_dialog.h"

#include <QApplication>
#include <QMessageBox>

namespace {
ErrorSink& sink() {
    static ErrorSink s;
    return s;
}
} // namespace

QString errorDialogText(const QString& message) {
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + u'.';
    return message;
}

void setErrorSink(ErrorSink s) {
    sink() = std::move(s);
}

void showError(const std::exception& error) {
    QString text = errorDialogText(QString::fromUtf8(error.what()));
    if (sink()) {
        sink()(text);
        return;
    }
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Лимварь"), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}
