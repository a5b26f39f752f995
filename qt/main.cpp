#include "platform/command_line.h"
#include "qt/app_icon.h"
#include "qt/application_setup.h"
#include "qt/end_signals.h"
#include "qt/main_window.h"

#include <QApplication>
#include <csignal>

int main(int argc, char** argv) {
#ifdef SIGXFSZ
    // A write past the file size limit fails with an error the program
    // reports, instead of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    QApplication app(argc, argv);
    setUpApplication(app);
    endBetweenCommandsOnSignals();
    QtForm1 form(limvar::commandLineArguments(argc, argv));
    form.showCentred();
    return app.exec();
}
