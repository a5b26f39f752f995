// A FIFO that tells whether anything opened it for reading. A helper thread
// keeps opening its writing end without blocking, which succeeds only while
// a reader holds the FIFO open; it closes it again at once, so that a reader
// stuck in open() or read() goes on (it reads an empty file) and a test that
// fails never hangs.
#pragma once

#include <atomic>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

class WatchedFifo {
public:
    explicit WatchedFifo(std::filesystem::path path) : path_(std::move(path)) {
        if (mkfifo(path_.c_str(), 0600) != 0)
            throw std::runtime_error("mkfifo failed");
        watcher_ = std::thread([this] {
            while (!stop_) {
                int fd = open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    opened_ = true;
                    close(fd);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }
    ~WatchedFifo() {
        stop_ = true;
        watcher_.join();
    }
    WatchedFifo(const WatchedFifo&) = delete;
    WatchedFifo& operator=(const WatchedFifo&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Whether a reader has had it open so far.
    bool opened() const { return opened_; }

private:
    std::filesystem::path path_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> opened_{false};
    std::thread watcher_;
};
