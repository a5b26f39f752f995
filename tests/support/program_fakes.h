// Small programs the tests start in place of real ones (shell scripts that
// leave a record of how they were started), an environment variable set for
// one test, and waiting for a file that a started program writes.
#pragma once

#include "tests/support/temp_dir.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <thread>

// Sets (or, with nullopt, unsets) an environment variable and puts the old
// value back at the end.
class ScopedEnv {
public:
    ScopedEnv(std::string name, const std::optional<std::string>& value) : name_(std::move(name)) {
        if (const char* old = std::getenv(name_.c_str()))
            old_ = old;
        set(value);
    }
    ~ScopedEnv() { set(old_); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    void set(const std::optional<std::string>& value) {
#ifdef _WIN32
        _putenv_s(name_.c_str(), value ? value->c_str() : ""); // "" unsets it
#else
        if (value)
            setenv(name_.c_str(), value->c_str(), 1);
        else
            unsetenv(name_.c_str());
#endif
    }
    std::string name_;
    std::optional<std::string> old_;
};

inline void writeExecutable(const std::filesystem::path& path, const std::string& content) {
    writeBytes(path.string(), content);
#ifndef _WIN32
    chmod(path.c_str(), 0755);
#endif
}

// A script that writes the path it was started by and its arguments, one a
// line, into record (whole, so that a reader never sees half of it).
inline void writeRecorder(const std::filesystem::path& script,
                          const std::filesystem::path& record) {
    const std::string part = record.string() + ".part";
    writeExecutable(script, "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > '" + part +
                                "' && /bin/mv '" + part + "' '" + record.string() + "'\n");
}

// The content of a file once it is there; nullopt when it has not appeared
// within the limit. Starts do not wait for the started program.
inline std::optional<std::string>
waitForFile(const std::filesystem::path& path,
            std::chrono::milliseconds limit = std::chrono::milliseconds(10000)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // On Windows the file may be there and still held for a moment by
        // the program that renamed it into place: read once it opens.
        if (std::filesystem::exists(path)) {
            std::ifstream in(path, std::ios::binary);
            if (in)
                return std::string{std::istreambuf_iterator<char>(in),
                                   std::istreambuf_iterator<char>()};
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// For checks that something did not start: long enough for a started
// script to have written its record.
inline bool staysAbsent(const std::filesystem::path& path) {
    return !waitForFile(path, std::chrono::milliseconds(500)).has_value();
}
