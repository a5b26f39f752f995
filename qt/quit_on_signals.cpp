#include "qt/quit_on_signals.h"

#include "platform/system/end_signals.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QWidget>

namespace {
bool signalledEarly = false;
} // namespace

void endBetweenCommandsOnSignals() {
    const int wakeUp = limvar::catchEndSignals();
    if (wakeUp < 0)
        return;
    auto* notifier =
        new QSocketNotifier(wakeUp, QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, [] {
        limvar::drainEndSignals();
        // Before the application's loop runs, quit() does nothing: a box's
        // own loop (the start-up error box) is closed instead, and the
        // program ends when it would enter its loop.
        signalledEarly = true;
        if (QWidget* box = QApplication::activeModalWidget())
            box->close();
        QCoreApplication::quit();
    });
}

bool endSignalledBeforeTheLoop() {
    return signalledEarly;
}
