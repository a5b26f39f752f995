// One subcommand of `limvar` (list, count, find, add, import, ...): its
// name, its line in `limvar --help`, and how it sets itself up on its own
// CLI11 app. A new subcommand is a file of its own (cli/NAME_command.cpp)
// that defines its set-up function, and one row in the table of
// cli/subcommands.cpp.
#pragma once

#include "cli/console.h"
#include "platform/process/exit_status.h"

#include <CLI/CLI.hpp>
#include <functional>
#include <span>

namespace limvar {

// What a subcommand does once its arguments are parsed, in the folder of
// the list; its exit status. An exception it lets out is an error: its text
// is shown as the window's error box shows it, and the status is 2.
using SubcommandRun = std::function<int(Console&)>;

struct Subcommand {
    const char* name;
    const char* summary; // one line, for `limvar --help`
    // Declares the subcommand's options and arguments on app (its
    // description, `--help` and `--data-folder` are already there) and gives
    // back what runs once they are parsed, bound to where they land.
    SubcommandRun (*setUp)(CLI::App& app);
};

// For an option that names a file: the name made absolute as it is parsed,
// so that `--data-folder`, which changes the current folder before the run,
// does not change which file it names.
CLI::Validator absoluteName();

// Every subcommand, in the order `limvar --help` lists them.
std::span<const Subcommand> subcommands();

} // namespace limvar
