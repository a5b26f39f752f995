// What finding and starting a program takes from each side
// (program_start_posix.cpp, program_start_win32.cpp); inside the platform
// files only.
#pragma once

#include <string>

namespace limvar {

// The name holds a folder part: it is taken as it is, never searched for.
bool namesAFolder(const std::string& name);

// A file this side can start: a regular file that exec can run or a Windows
// program for wine on POSIX, any file on Windows.
bool isStartable(const std::string& path);

// The full path of the name in the current directory.
std::string inCurrentDirectory(const std::string& name);

// Starts the file that findProgram found.
bool startFound(const std::string& file);

} // namespace limvar
