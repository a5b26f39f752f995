// Running a subcommand in the test's process, on the current folder's list,
// and what it printed.
#pragma once

#include "cli/command_line.h"

#include <filesystem>
#include <fstream>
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

// An export of list, written as a/Murvik.txt, to out.html, and an import of
// out.html into b/Murvik.txt, each run in its list's folder.
struct RoundTrip {
    CliRun exported;
    CliRun imported;
};

inline RoundTrip exportThenImport(const std::string& list) {
    std::filesystem::create_directory("a");
    std::filesystem::create_directory("b");
    std::ofstream("a/Murvik.txt", std::ios::binary) << list;
    RoundTrip trip;
    std::filesystem::current_path("a");
    trip.exported = runCli({"export", "-o", "../out.html"});
    std::filesystem::current_path("../b");
    trip.imported = runCli({"import", "../out.html"});
    std::filesystem::current_path("..");
    return trip;
}
