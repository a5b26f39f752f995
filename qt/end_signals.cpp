/*
 * Wakes the Qt event loop through the descriptor that catchEndSignals returns; a negative
 * descriptor leaves nothing watched. The notifier belongs to the application object. When a signal
 * comes, drainEndSignals runs and then the loop quits.
 */
#include "qt/end_signals.h"

#include "platform/system/end_signals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

void endBetweenCommandsOnSignals() {
    const int wakeUp = limvar::catchEndSignals();
    if (wakeUp < 0)
        return;
    auto* notifier =
        new QSocketNotifier(wakeUp, QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, [] {
        limvar::drainEndSignals();
        QCoreApplication::quit();
    });
}
