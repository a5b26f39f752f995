/*
 * Builds the QApplication while a temporary handler holds Qt's messages. A fatal message during
 * that construction ends the process at once with one line and status 2. Otherwise the previous
 * handler is put back and the held messages are replayed through qt_message_output in the order
 * they came.
 */
#include "qt/no_display.h"

#include <QByteArray>
#include <QList>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

struct HeldMessage {
    QtMsgType type;
    QString text;
    QByteArray file, function, category;
    int line;
};

QtMessageHandler previousHandler = nullptr;
QList<HeldMessage>* held = nullptr;

// While the application starts, Qt's messages wait: a failed start ends in
// one line of ours, a good one hands them on as they came.
void holdMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        std::fputs("limvar: cannot open the window: no display (neither an X server nor a "
                   "Wayland compositor answers); the commands need none: limvar --help\n",
                   stderr);
        std::fflush(stderr);
        // _Exit ends the process without running atexit handlers, so nothing more is printed.
        std::_Exit(2);
    }
    // The context's file, function and category are copied into the record so the replay does not
    // rely on the context's own pointers.
    held->append({type, text, context.file, context.function, context.category, context.line});
}

} // namespace

std::unique_ptr<QApplication> startApplicationOrSayNoDisplay(int& argc, char** argv) {
    QList<HeldMessage> messages;
    held = &messages;
    previousHandler = qInstallMessageHandler(holdMessage);
    auto app = std::make_unique<QApplication>(argc, argv);
    // The earlier handler is restored before the replay, so the held messages reach it and not
    // holdMessage again.
    qInstallMessageHandler(previousHandler);
    held = nullptr;
    for (const HeldMessage& m : std::as_const(messages)) {
        const QMessageLogContext context(m.file.constData(), m.line, m.function.constData(),
                                         m.category.constData());
        qt_message_output(m.type, context, m.text);
    }
    return app;
}
