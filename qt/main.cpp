#include "platform/process/command_line.h"
#include "qt/app_icon.h"
#include "qt/application_setup.h"
#include "qt/command_line_options.h"
#include "qt/data_folder.h"
#include "qt/end_signals.h"
#include "qt/main_window.h"

#include <QApplication>
#include <csignal>
#include <cstdio>

int main(int argc, char** argv) {
    // "--help" and "--version" print before the toolkit starts: they need no
    // display and touch no file.
    const limvar::StartOptions options = limvar::startOptions(argc, argv);
    switch (options.action) {
    case limvar::StartAction::Help:
        std::fputs(limvar::helpText().c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    case limvar::StartAction::Version:
        std::fputs(limvar::versionText().c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    case limvar::StartAction::Window:
        break;
    }
#ifdef SIGXFSZ
    // A write past the file size limit fails with an error the program
    // reports, instead of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    // The data folder is entered before the toolkit starts: a folder that
    // cannot be used is said in one line, and the program ends with 2.
    if (options.dataFolder) {
        try {
            enterDataFolder();
        } catch (const std::exception& error) {
            std::fprintf(stderr, "limvar: %s\n", error.what());
            return 2;
        }
    }
    QApplication app(argc, argv);
    setUpApplication(app);
    endBetweenCommandsOnSignals();
    QtForm1 form(limvar::commandLineArguments(argc, argv));
    if (endSignalledBeforeTheLoop())
        return 0; // during the start-up error box
    form.showCentred();
    return app.exec();
}
