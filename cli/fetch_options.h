// The options that `check` and `titles` share: how long a request may take,
// and the tests' names for their loopback servers. Their defaults, and what
// the --help texts say of them, are the link care's (FetchSettings in
// care/link_fetcher.h).
#pragma once

#include "care/fetch_run.h"
#include "cli/console.h"

#include <CLI/CLI.hpp>

namespace limvar {

struct FetchArguments {
    double timeout = FetchSettings{}.totalTimeoutMs / 1000.0;
    double connectTimeout = FetchSettings{}.connectTimeoutMs / 1000.0;
};

// Declares --timeout (and --connect-timeout, with connect) into arguments,
// and the hidden --resolve into options.
void addFetchOptions(CLI::App& app, FetchArguments& arguments, FetchRunOptions& options,
                     bool connect);

// The run's options once parsed: the timeouts, the progress line when
// standard error is a terminal, and the dated copy, said on the console,
// before a change.
void takeFetchArguments(const FetchArguments& arguments, FetchRunOptions& options,
                        Console& console);

} // namespace limvar
