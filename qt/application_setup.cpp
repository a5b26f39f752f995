#include "qt/application_setup.h"

#include "limvar_version.h"
#include "platform/beep.h"
#include "qt/app_icon.h"

#include <QApplication>
#include <QFont>

void setUpApplication(QApplication& app) {
    // The title "Лимварь" is given to the window and the dialogs one by one:
    // a display name would be appended to every window title on X11, greeting
    // captions included.
    QApplication::setApplicationName(QStringLiteral("limvar"));
    QApplication::setApplicationVersion(QStringLiteral(LIMVAR_VERSION));
    QApplication::setWindowIcon(appIcon());
    // "MS Sans Serif" at 11 pixels; where it is missing, the system's sans.
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    app.setFont(font);
    limvar::setBeepHook([] { QApplication::beep(); });
}
