// A command run in a fresh process, as a user starts it, timed from its
// start to its end, with the peak memory and the processor time the kernel
// counts for it.
#pragma once

#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <malloc.h>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

struct FreshRun {
    double seconds = 0;
    long peakKiB = 0;
    double cpuSeconds = 0; // user and system
    int status = -1;       // as waitpid gives it
};

// The peak memory the kernel reports for a child counts the memory of the
// process it was started from, up to its exec (posix_spawn shares it): this
// process gives back what it freed and sets its own peak to what it holds
// now, so that the child's peak is the child's.
inline void lowerOwnPeak() {
    malloc_trim(0);
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    if (!clear.flush())
        throw std::runtime_error("cannot reset the peak memory in /proc/self/clear_refs");
}

// Runs args (the program's path first) in a fresh process, its output to
// /dev/null, its input the file input (when given).
inline FreshRun runFresh(std::vector<std::string> args, const std::string& input = {}) {
    lowerOwnPeak();
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    if (!input.empty())
        posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0)
        throw std::runtime_error("cannot start " + args[0]);
    FreshRun ran;
    struct rusage use {};
    wait4(pid, &ran.status, 0, &use);
    ran.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ran.peakKiB = use.ru_maxrss;
    auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    ran.cpuSeconds = seconds(use.ru_utime) + seconds(use.ru_stime);
    return ran;
}
