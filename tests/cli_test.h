// Running a subcommand in the test's process, on the current folder's list,
// and what it printed.
#pragma once

#include "cli/command_line.h"

#include <optional>
#include <sstream>
#include <string>
#include <vector>

struct CliRun {
    std::optional<int> status; // nothing: the words name no subcommand
    std::string out;
    std::string err;
};

inline CliRun runCli(const std::vector<std::string>& words, bool terminal = false) {
    std::ostringstream out;
    std::ostringstream err;
    limvar::Console console{out, err, terminal};
    CliRun run;
    run.status = limvar::runSubcommand(words, console);
    run.out = out.str();
    run.err = err.str();
    return run;
}
