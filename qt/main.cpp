#include "cli/command_line.h"
#include "form/error_text.h"
#include "links/codepage.h"
#include "platform/command_line.h"
#include "platform/data_folder.h"
#include "qt/app_icon.h"
#include "qt/application_setup.h"
#include "qt/end_signals.h"
#include "qt/error_dialog.h"
#include "qt/main_window.h"
#include "qt/no_display.h"
#include "qt/qt_text.h"

#include <QApplication>
#include <csignal>
#include <memory>

int main(int argc, char** argv) {
#ifdef SIGXFSZ
    // A write past the file size limit fails with an error the program
    // reports, instead of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    // The subcommands, "--help", "--version" and a mistyped option print and
    // end here: they need no display.
    const limvar::WindowStart start = limvar::startFromCommandLine(argc, argv);
    if (start.exitStatus)
        return *start.exitStatus;
    std::unique_ptr<QApplication> app = startApplicationOrSayNoDisplay(argc, argv);
    setUpApplication(*app);
    if (start.dataFolder) {
        try {
            limvar::enterDataFolder();
        } catch (const std::exception& error) {
            showErrorBox(qtText(errorBoxText(limvar::utf8ToUtf16(error.what()))));
            return 1;
        }
    }
    endBetweenCommandsOnSignals();
    QtForm1 form(limvar::commandLineArguments(argc, argv));
    form.showCentred();
    return app->exec();
}
