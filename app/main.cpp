#include "app/app_icon.h"
#include "app/end_signals.h"
#include "app/form1.h"
#include "app/program.h"
#include "platform/command_line.h"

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
    TForm1 form(limvar::commandLineArguments(argc, argv));
    form.showCentred();
    return app.exec();
}
