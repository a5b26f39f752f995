/*
 * Decides what a start of the program does from its arguments. A start by a browser is first
 * rewritten into browser-host words. A named subcommand is then set up, parsed by CLI11 in a fresh
 * app and run, with its errors turned into one "limvar:" line and exit status 2. Otherwise the
 * start options choose help, version, an unknown option or the window, entering the data folder
 * first when asked. Standard output goes through a StandardOutput buffer, so that a failed write
 * is reported and changes the exit status.
 */
#include "cli/command_line.h"

#include "cli/browser_start.h"
#include "cli/standard_output.h"
#include "cli/start_options.h"
#include "cli/subcommand.h"
#include "links/codepage.h"
#include "platform/process/data_folder.h"
#include "platform/process/process_arguments.h"
#include "platform/system/error_text.h"

#include <algorithm>
#include <iostream>

namespace limvar {

namespace {

// A linear search of subcommands(); an unknown name gives nullptr, and the caller then leaves the
// words to the window's start options.
const Subcommand* subcommandNamed(const std::string& name) {
    for (const Subcommand& command : subcommands())
        if (name == command.name)
            return &command;
    return nullptr;
}

// The text of an error that ended a subcommand, as the window's error box
// shows it.
std::string errorLine(const std::exception& error) {
    return "limvar: " + utf16ToUtf8(errorBoxText(utf8ToUtf16(error.what()))) + "\n";
}

} // namespace

std::optional<int> runSubcommand(const std::vector<std::string>& words, Console& console) {
    // A browser's start is turned into the words of a browser-host subcommand and run as if they
    // had been typed.
    if (const auto host = browserStartWords(words))
        return runSubcommand(*host, console);
    // Leading --data-folder words are skipped to find the subcommand's name, so "--data-folder
    // check" finds check. No other word is skipped.
    const auto first = std::find_if(words.begin(), words.end(),
                                    [](const std::string& w) { return w != "--data-folder"; });
    const Subcommand* command = first == words.end() ? nullptr : subcommandNamed(*first);
    if (!command)
        return std::nullopt;

    CLI::App app("Лимварь's command line", "limvar");
    // Exactly one subcommand is required, and it is the only one added.
    app.require_subcommand(1);
    CLI::App* sub = app.add_subcommand(command->name, command->summary);
    // Before the subcommand's name or after it.
    bool dataFolder = false;
    // Both flags write the same bool, so --data-folder works before or after the subcommand's
    // name.
    for (CLI::App* where : {&app, sub})
        where->add_flag("--data-folder", dataFolder,
                        "work on the list in the data folder, as the desktop's menu starts the "
                        "window: $XDG_DATA_HOME/limvar (~/.local/share/limvar), %APPDATA%\\limvar "
                        "on Windows");
    // setUp runs before parsing, because it registers the options that the parse fills.
    const SubcommandRun run = command->setUp(*sub);

    // CLI11's parse of a vector takes the words in reverse order.
    std::vector<std::string> reversed(words.rbegin(), words.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        console.out << sub->help("limvar");
        return kExitDone;
    } catch (const CLI::CallForAllHelp&) {
        console.out << sub->help("limvar", CLI::AppFormatMode::All);
        return kExitDone;
    } catch (const CLI::ParseError& e) {
        console.err << "limvar " << command->name << ": " << e.what() << " (see limvar "
                    << command->name << " --help)\n";
        return kExitError;
    }
    try {
        // The data folder is entered only after a good parse, so help and parse errors never touch
        // it.
        if (dataFolder)
            enterDataFolder();
        const int status = run(console);
        console.out.flush();
        return status;
    } catch (const std::exception& error) {
        // Flushing before the error line keeps the subcommand's own output ahead of it.
        console.out.flush();
        console.err << errorLine(error);
        return kExitError;
    }
}

// The result's second field is empty in every case except a data folder that cannot be entered.
WindowStart startFromCommandLine(int argc, char** argv) {
    const std::vector<std::string> words = commandLineWords(argc, argv);
    // Everything the program prints before a window goes out here, and
    // this is where a failed write is told.
    StandardOutput buffer;
    std::ostream out(&buffer);
    // A failed write turns any status into kExitError, after one line on standard error.
    const auto written = [&](int status) -> WindowStart {
        out.flush();
        if (const std::optional<std::string> failure = buffer.failure()) {
            std::cerr << "limvar: standard output could not be written: " << *failure << '\n';
            return {kExitError, {}};
        }
        return {status, {}};
    };
    Console console{out, std::cerr, outputIsTerminal()};
    if (const std::optional<int> status = runSubcommand(words, console))
        return written(*status);
    const StartOptions options = startOptions(words);
    switch (options.action) {
    case StartAction::Help:
        out << helpText();
        return written(kExitDone);
    case StartAction::Version:
        out << versionText();
        return written(kExitDone);
    case StartAction::UnknownOption:
        // Written straight to std::cerr, bypassing the checked buffer.
        std::cerr << unknownOptionText(options.unknown);
        return {kExitError, {}};
    case StartAction::Window:
        break;
    }
    // The data folder is entered before any window: a folder that cannot
    // be used is said in one line, and the program ends with 2.
    if (options.dataFolder) {
        try {
            enterDataFolder();
        } catch (const std::exception& error) {
            std::cerr << errorLine(error) << std::flush;
            // The error is printed and also returned, in the error box's wording, for the caller.
            return {kExitError, utf16ToUtf8(errorBoxText(utf8ToUtf16(error.what())))};
        }
    }
    // The default result is the window case, with the data folder already entered when it was
    // asked for.
    return {};
}

} // namespace limvar
