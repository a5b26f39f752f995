/*
 * Reads the start options from argv, skipping the program's name, and holds the texts that --help
 * and --version print.
 */
#include "qt/command_line_options.h"

#include "limvar_version.h"

#include <string_view>

namespace limvar {

StartOptions startOptions(int argc, char** argv) {
    StartOptions options;
    // Arguments that are not the program's own are passed over without error.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Once help or version is chosen, later help or version arguments are ignored, so
        // "--version --help" prints the version. --data-folder counts wherever it stands.
        const bool window = options.action == StartAction::Window;
        if (window && (arg == "--help" || arg == "-h"))
            options.action = StartAction::Help;
        else if (window && arg == "--version")
            options.action = StartAction::Version;
        else if (arg == "--data-folder")
            options.dataFolder = true;
    }
    return options;
}

std::string helpText() {
    return "Usage: limvar [--data-folder] [/1]\n"
           "       limvar --help | --version\n"
           "\n"
           "Keeps your links in Murvik.txt (Windows-1251 text, CR LF line ends) in the\n"
           "current folder and shows them in a window. A missing Murvik.txt is created\n"
           "empty; Murvik.bak and the dated copies are written beside it.\n"
           "\n"
           "  /1             start without loading the list (anywhere in the arguments)\n"
           "  --data-folder  work in $XDG_DATA_HOME/limvar (~/.local/share/limvar),\n"
           "                 creating it; the desktop's menu starts the program so\n"
           "  -h, --help     print this text and exit\n"
           "  --version      print the version and exit\n"
           "\n"
           "See limvar(1).\n";
}

// The version comes from the build's LIMVAR_VERSION and is joined to the literal at compile time.
std::string versionText() {
    return "limvar " LIMVAR_VERSION "\n";
}

} // namespace limvar
