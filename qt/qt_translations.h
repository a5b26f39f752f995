// Qt's own texts (the address box's context menu, the standard buttons) in
// the user's language.
#pragma once

class QCoreApplication;
class QLocale;
class QTranslator;

// Installs Qt's translations for the locale when they are there (owned by
// the application); nullptr when they are not, and the texts stay English.
QTranslator* installQtTranslations(QCoreApplication& app, const QLocale& locale);
