/*
 * Reads the window's start options from the arguments in one pass, and builds the texts that help,
 * version and an unknown option print. The help text gets one row per entry of subcommands(), so a
 * row added to that table appears in the help with no change here.
 */
#include "cli/start_options.h"

#include "cli/subcommand.h"
#include "limvar_version.h"

#include <string_view>

namespace limvar {

StartOptions startOptions(const std::vector<std::string>& words) {
    StartOptions options;
    // Once help or version is set, a later "--help", "-h" or "--version" passes every branch
    // without effect: the unknown branch below excludes those words by name.
    bool chosen = false; // help or version
    for (const std::string& arg : words) {
        if (!chosen && (arg == "--help" || arg == "-h")) {
            options.action = StartAction::Help;
            chosen = true;
        } else if (!chosen && arg == "--version") {
            options.action = StartAction::Version;
            chosen = true;
        } else if (arg == "--data-folder") {
            options.dataFolder = true;
        } else if (arg.size() > 1 && arg[0] == '-' && arg.find("/1") == std::string::npos &&
                   arg != "--help" && arg != "-h" && arg != "--version" &&
                   options.unknown.empty()) {
            // Reached only by an argument of two or more characters that starts with '-', holds no
            // "/1" and is not help or version, and only while nothing is stored yet. So "-" and
            // "-x/1" are never unknown, and of "-a -b" only "-a" is kept.
            options.unknown = arg;
        }
    }
    // An unknown option becomes the action only when no help or version was seen. For "-z --help"
    // the action is Help, even though unknown holds "-z".
    if (!chosen && !options.unknown.empty())
        options.action = StartAction::UnknownOption;
    return options;
}

std::string helpText() {
    std::string text =
        "Usage: limvar [--data-folder] [/1]\n"
        "       limvar COMMAND [--data-folder] [ARGUMENTS...]\n"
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
        "Commands, for scripts and the terminal (no window, no display needed):\n";
    for (const Subcommand& command : subcommands()) {
        std::string name = "  " + std::string(command.name);
        // Pads each name to at least 17 characters, with at least two spaces after it. This puts
        // the summaries in the same column as the option texts above: "  list" (6) becomes 17, and
        // "  browser-host" (14) also becomes 17.
        name.resize(std::max<std::size_t>(name.size() + 2, 17), ' ');
        text += name + command.summary + "\n";
    }
    text += "\n"
            "Each exits with 0 when done, 1 when there was nothing to do or it found\n"
            "problems, 2 on an error. `limvar COMMAND --help` tells more. See limvar(1).\n";
    return text;
}

std::string versionText() {
    // LIMVAR_VERSION is joined to the literals by the compiler, so it has to expand to a string
    // literal.
    return "limvar " LIMVAR_VERSION "\n";
}

std::string unknownOptionText(const std::string& option) {
    return "limvar: unknown option " + option + " (see limvar --help)\n";
}

} // namespace limvar
