#include "cli/command_line.h"
#include "platform/process/process_arguments.h"
#include "qt/app_icon.h"
#include "qt/application_setup.h"
#include "qt/main_window.h"
#include "qt/no_display.h"
#include "qt/quit_on_signals.h"

#include <QApplication>
#include <csignal>
#include <memory>

int main(int argc, char** argv) {
#ifdef SIGXFSZ
    // A write past the file size limit fails with an error the program
    // reports, instead of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    // The subcommands, "--help", "--version", a mistyped option and a data
    // folder that cannot be used print and end here: they need no display.
    const limvar::WindowStart start = limvar::startFromCommandLine(argc, argv);
    if (start.exitStatus)
        return *start.exitStatus;
    std::unique_ptr<QApplication> app = startApplicationOrSayNoDisplay(argc, argv);
    setUpApplication(*app);
    endBetweenCommandsOnSignals();
    QtForm1 form(limvar::commandLineArguments(argc, argv));
    if (endSignalledBeforeTheLoop())
        return 0; // during the start-up error box
    form.showCentred();
    return app->exec();
}
