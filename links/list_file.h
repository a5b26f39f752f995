// The list file: its name, and reading its lines into memory.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace limvar {

// The name the program writes; any case of it in the current directory is
// the list file.
inline constexpr const char* kListFileName = "Murvik.txt";

// The list holds at most this many lines: reading stops after the line that
// makes the count greater than 50,000.
constexpr std::size_t kMaxListLines = 50001;

// The current directory's list file, as resolved without regard to case.
std::string listFilePath();

// True when a regular file (not a directory) is the list file.
bool listFileExists();

struct LoadedLines {
    std::vector<std::string> lines; // in file order
    bool truncated = false;         // a 50,001st line was read and reading stopped
};

// Splits data by the line rules, keeping at most kMaxListLines lines.
LoadedLines splitListLines(std::string_view data);

// Reads the list file (under a shared lock) and splits it.
LoadedLines readListFile();

} // namespace limvar
