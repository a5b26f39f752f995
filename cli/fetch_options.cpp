/*
 * Declares the timeout options that the fetching subcommands share and turns their parsed values
 * into a run's options. addFetchOptions binds the options to fields before parsing, and
 * takeFetchArguments reads those fields after parsing; it must come second, or it copies only the
 * defaults.
 */
#include "cli/fetch_options.h"

#include "cli/change_notes.h"
#include "platform/process/process_arguments.h"

#include <string>

namespace limvar {

namespace {

// "seconds a connection may take (10)", the default from FetchSettings.
std::string secondsHelp(const char* what, int defaultMs) {
    std::string text = "seconds ";
    text += what;
    text += " (";
    text += secondsText(defaultMs);
    text += ")";
    return text;
}

} // namespace

void addFetchOptions(CLI::App& app, FetchArguments& arguments, FetchRunOptions& options,
                     bool connect) {
    const FetchSettings defaults;
    app.add_option("--timeout", arguments.timeout,
                   secondsHelp("a request may take in all", defaults.totalTimeoutMs))
        ->type_name("SECONDS")
        ->check(CLI::Range(1.0, 3600.0));
    // Without connect, --connect-timeout is never declared, and arguments.connectTimeout keeps its
    // default, which takeFetchArguments still copies.
    if (connect)
        app.add_option("--connect-timeout", arguments.connectTimeout,
                       secondsHelp("a connection may take", defaults.connectTimeoutMs))
            ->type_name("SECONDS")
            ->check(CLI::Range(1.0, 600.0));
    // The tests' names for loopback servers; not for users.
    app.add_option("--resolve", options.resolve, "HOST:PORT:ADDRESS, for the tests")->group("");
}

void takeFetchArguments(const FetchArguments& arguments, FetchRunOptions& options,
                        Console& console) {
    // Seconds become whole milliseconds, truncated: --timeout 2.5 gives 2500. The range checks
    // keep the product inside int, since 3600 seconds gives 3,600,000.
    options.fetch.totalTimeoutMs = static_cast<int>(arguments.timeout * 1000);
    options.fetch.connectTimeoutMs = static_cast<int>(arguments.connectTimeout * 1000);
    // A progress line is drawn only when standard error is a terminal, so redirected errors hold
    // no progress text.
    options.progress = errorIsTerminal();
    // The hook holds the console by reference, so the console must outlive every use of
    // options.beforeChange.
    options.beforeChange = [&console] { copyBeforeChangeSaying(console); };
}

} // namespace limvar
