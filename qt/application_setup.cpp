#include "qt/application_setup.h"

#include "limvar_version.h"
#include "qt/app_icon.h"
#include "qt/fitted_font.h"
#include "qt/qt_translations.h"

#include <QApplication>
#include <QLocale>

void setUpApplication(QApplication& app) {
    // The title "Лимварь" is given to the window and the dialogs one by one:
    // a display name would be appended to every window title on X11, greeting
    // captions included.
    QApplication::setApplicationName(QStringLiteral("limvar"));
    QApplication::setApplicationVersion(QStringLiteral(LIMVAR_VERSION));
    // The desktop entry's name: the Wayland app id and how the desktop
    // matches the window to its entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(LIMVAR_APP_ID));
    QApplication::setWindowIcon(appIcon());
    // "MS Sans Serif" at 11 pixels; where it is missing, the system's sans.
    // The window sets it on every control too: a platform theme may set the
    // application's font after this.
    app.setFont(windowFont());
    installQtTranslations(app, QLocale());
}
