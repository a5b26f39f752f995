// A process that the dial-up library takes for a running pppd: /bin/sleep
// started through a link named "pppd", with its pid file in a run directory.
// It is ended (and reaped) when the object goes, if nothing ended it before.
#pragma once

#include "tests/support/temp_dir.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

class StandInProcess {
public:
    // name: the process's name ("pppd" or anything else); the link to sleep
    // is made in folder.
    StandInProcess(const std::filesystem::path& folder, const std::string& name) {
        std::filesystem::create_directories(folder);
        const std::filesystem::path program = folder / name;
        if (!std::filesystem::exists(program))
            std::filesystem::create_symlink(sleepProgram(), program);
        const std::string path = program.string();
        char* argv[] = {const_cast<char*>(name.c_str()), const_cast<char*>("60"), nullptr};
        if (posix_spawn(&pid_, path.c_str(), nullptr, nullptr, argv, environ) != 0) {
            pid_ = -1;
            return;
        }
        // posix_spawn may return before the exec has renamed the child; a
        // real pppd writes its pid file only once it runs.
        const std::string comm = "/proc/" + std::to_string(pid_) + "/comm";
        for (int i = 0; i < 1000 && readBytes(comm) != name + "\n"; ++i)
            usleep(5000);
    }
    ~StandInProcess() {
        if (!reaped_ && pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    StandInProcess(const StandInProcess&) = delete;
    StandInProcess& operator=(const StandInProcess&) = delete;

    pid_t pid() const { return pid_; }

    // Writes "<pid>\n" and then extra into a pid file.
    void writePidFile(const std::filesystem::path& file, const std::string& extra = {}) const {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << pid_ << '\n' << extra;
    }

    // The signal that ended it, waiting up to ten seconds; 0 while it runs.
    int endingSignal() {
        for (int i = 0; i < 1000 && !reaped_; ++i) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                reaped_ = true;
                signal_ = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
                break;
            }
            usleep(10000);
        }
        return signal_;
    }

    bool running() {
        if (reaped_)
            return false;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) != pid_)
            return true;
        reaped_ = true;
        signal_ = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        return false;
    }

private:
    static std::filesystem::path sleepProgram() {
        for (const char* p : {"/usr/bin/sleep", "/bin/sleep"})
            if (std::filesystem::exists(p))
                return p;
        return "/bin/sleep";
    }

    pid_t pid_ = -1;
    bool reaped_ = false;
    int signal_ = 0;
};
