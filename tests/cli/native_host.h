// The built program's native messaging host (`limvar browser-host`) in a
// process of its own, as a browser starts it: requests framed on its input
// through a pipe, its answers read from its output. POSIX only.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <fcntl.h>
#include <optional>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

// A message as the browser frames it: its length, little-endian, then it.
inline std::string framed(const std::string& bytes) {
    const auto n = static_cast<std::uint32_t>(bytes.size());
    std::string out;
    for (int shift = 0; shift < 32; shift += 8)
        out += static_cast<char>((n >> shift) & 0xFF);
    return out + bytes;
}

inline std::string framed(const nlohmann::json& request) {
    return framed(request.dump());
}

class NativeHost {
public:
    // The program with "browser-host" (unless asBrowser: then as a browser
    // starts the program itself, with only its own arguments) and extra, in
    // the current folder; its error output goes to errorFile.
    explicit NativeHost(const std::vector<std::string>& extra = {},
                        const std::string& errorFile = "/dev/null", bool asBrowser = false) {
        std::vector<std::string> args{LIMVAR_PROGRAM};
        if (!asBrowser)
            args.push_back("browser-host");
        args.insert(args.end(), extra.begin(), extra.end());
        int in[2];
        int out[2];
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(),
                                         O_WRONLY | O_CREAT | O_APPEND, 0600);
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        const int failed = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        in_ = in[1];
        out_ = out[0];
        if (failed != 0)
            throw std::runtime_error("the program could not be started");
    }
    ~NativeHost() {
        closeInput();
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(out_);
    }
    NativeHost(const NativeHost&) = delete;
    NativeHost& operator=(const NativeHost&) = delete;

    // Writes bytes to the host's input, in one write or as many as it takes.
    void send(const std::string& bytes) {
        for (std::size_t done = 0; done < bytes.size();) {
            const ssize_t n = write(in_, bytes.data() + done, bytes.size() - done);
            if (n <= 0)
                throw std::runtime_error("the host's input is closed");
            done += static_cast<std::size_t>(n);
        }
    }
    // Waits until the host has read everything written to its input so far.
    void waitUntilRead() {
        for (int left = 1; left > 0; usleep(100))
            if (ioctl(in_, FIONREAD, &left) != 0)
                throw std::runtime_error("FIONREAD");
    }
    void closeInput() {
        if (in_ >= 0)
            close(in_);
        in_ = -1;
    }
    // The next answer; none when the output ended.
    std::optional<nlohmann::json> answer() {
        std::string header = readExactly(4);
        if (header.size() < 4)
            return std::nullopt;
        std::uint32_t n = 0;
        for (int i = 3; i >= 0; --i)
            n = n << 8 | static_cast<unsigned char>(header[static_cast<std::size_t>(i)]);
        lastSize_ = n;
        const std::string bytes = readExactly(n);
        if (bytes.size() < n)
            throw std::runtime_error("an answer cut short");
        return nlohmann::json::parse(bytes);
    }
    // The last answer's length as framed.
    std::uint32_t lastSize() const { return lastSize_; }
    // Closes the input, reads the output to its end, and gives the exit
    // status.
    int finish() {
        closeInput();
        while (!readExactly(4096).empty()) {
        }
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

private:
    std::string readExactly(std::size_t n) {
        std::string bytes(n, '\0');
        std::size_t got = 0;
        while (got < n) {
            const ssize_t r = read(out_, bytes.data() + got, n - got);
            if (r <= 0)
                break;
            got += static_cast<std::size_t>(r);
        }
        bytes.resize(got);
        return bytes;
    }

    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    std::uint32_t lastSize_ = 0;
};
