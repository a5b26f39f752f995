// Starting the window driver (tests/form/window_driver.cpp) as a process of its
// own in the current folder, and reading what it reports: the errors the box
// would have shown, the beeps, and the list and captions at each "print".
#pragma once

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <poll.h>
#include <set>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// What one "print" step showed.
struct DriverView {
    std::vector<std::string> lines; // the list's lines, as bytes
    std::string label1, label2, edit1;
};

struct DriverReport {
    int exitCode = -1; // -1: did not end by itself
    std::vector<std::string> errors;
    int beeps = 0;
    std::vector<DriverView> views;                 // one per "print", in order
    std::vector<std::optional<std::string>> dumps; // one per "dump": the bytes, or no file
    std::vector<std::set<std::string>> listings;   // one per "ls"
    std::string output;
};

class Driver {
public:
    // beforeExec runs in the new process before the driver starts: only
    // system calls there, the test process may have threads.
    explicit Driver(const std::vector<std::string>& script,
                    const std::function<bool()>& beforeExec = {}) {
        int out[2];
        if (pipe2(out, O_CLOEXEC) != 0)
            return;
        std::vector<std::string> args{WINDOW_DRIVER};
        args.insert(args.end(), script.begin(), script.end());
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], 1);
            if (beforeExec && !beforeExec())
                _exit(77);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(out[1]);
        out_ = out[0];
    }
    ~Driver() {
        kill();
        if (out_ >= 0)
            close(out_);
    }
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    pid_t pid() const { return pid_; }

    // Reads the output until it holds this line or the process ends; false
    // when the limit passed first.
    bool waitForLine(const std::string& line,
                     std::chrono::milliseconds limit = std::chrono::seconds(60)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!hasLine(line)) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !readSome(static_cast<int>(left.count())))
                return hasLine(line);
        }
        return true;
    }

    // Waits for the end (the limit passed: the process is killed).
    DriverReport finish(std::chrono::milliseconds limit = std::chrono::seconds(120)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !readSome(static_cast<int>(left.count())))
                break;
        }
        DriverReport report;
        // The output ends a moment before the process does.
        while (pid_ > 0) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                if (WIFEXITED(status))
                    report.exitCode = WEXITSTATUS(status);
            } else if (std::chrono::steady_clock::now() > deadline) {
                break;
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        kill();
        parse(report);
        return report;
    }

    // True while the process has not ended.
    bool running() {
        int status = 0;
        return pid_ > 0 && waitpid(pid_, &status, WNOHANG) == 0;
    }

    // Sends the process a signal (it goes on running until it ends).
    void signal(int sig) {
        if (pid_ > 0)
            ::kill(pid_, sig);
    }

    // Ends the process at once, as a crash or a power cut would.
    void kill() {
        if (pid_ <= 0)
            return;
        ::kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
    }

private:
    bool hasLine(const std::string& line) const {
        return output_.rfind(line + "\n", 0) == 0 ||
               output_.find("\n" + line + "\n") != std::string::npos;
    }

    // False at the end of the output or when nothing came in time.
    bool readSome(int timeoutMs) {
        if (out_ < 0)
            return false;
        pollfd p{out_, POLLIN, 0};
        int ready = poll(&p, 1, timeoutMs);
        if (ready < 0 && errno == EINTR)
            return true;
        if (ready <= 0)
            return false;
        char buffer[65536];
        ssize_t got = read(out_, buffer, sizeof buffer);
        if (got <= 0)
            return false;
        output_.append(buffer, static_cast<std::size_t>(got));
        return true;
    }

    static std::string unhex(const std::string& h) {
        std::string out;
        for (std::size_t i = 0; i + 1 < h.size(); i += 2)
            out += static_cast<char>(std::stoi(h.substr(i, 2), nullptr, 16));
        return out;
    }

    void parse(DriverReport& report) const {
        report.output = output_;
        std::size_t pos = 0;
        DriverView view;
        while (pos < output_.size()) {
            std::size_t end = output_.find('\n', pos);
            if (end == std::string::npos)
                end = output_.size();
            const std::string line = output_.substr(pos, end - pos);
            pos = end + 1;
            auto after = [&](const char* key) { return line.substr(std::string(key).size()); };
            if (line == "beep")
                ++report.beeps;
            else if (line.rfind("error ", 0) == 0)
                report.errors.push_back(after("error "));
            else if (line.rfind("line ", 0) == 0)
                view.lines.push_back(unhex(after("line ")));
            else if (line.rfind("label1 ", 0) == 0)
                view.label1 = after("label1 ");
            else if (line.rfind("label2 ", 0) == 0)
                view.label2 = after("label2 ");
            else if (line.rfind("edit1 ", 0) == 0)
                view.edit1 = after("edit1 ");
            else if (line.rfind("file ", 0) == 0)
                report.dumps.emplace_back(unhex(line.substr(line.rfind(' ') + 1)));
            else if (line.rfind("nofile ", 0) == 0)
                report.dumps.emplace_back(std::nullopt);
            else if (line.rfind("entries", 0) == 0) {
                std::set<std::string> names;
                for (std::size_t at = line.find(' '); at != std::string::npos;) {
                    const std::size_t next = line.find(' ', at + 1);
                    names.insert(line.substr(at + 1, next - at - 1));
                    at = next;
                }
                report.listings.push_back(names);
            } else if (line == "end") {
                report.views.push_back(view);
                view = {};
            }
        }
    }

    pid_t pid_ = -1;
    int out_ = -1;
    std::string output_;
};
