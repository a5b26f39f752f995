// A real block device for a test: a loop device over a file, set up with the
// kernel's loop ioctls and let go again at the end. Where the machine allows
// none (no root, no loop driver, every device taken), ready() is false and
// why() says what failed.
#pragma once

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/loop.h>
#include <string>
#include <sys/ioctl.h>
#include <unistd.h>

class LoopDevice {
public:
    explicit LoopDevice(const std::string& backingFile) {
        const int control = open("/dev/loop-control", O_RDWR | O_CLOEXEC);
        if (control < 0) {
            fail("/dev/loop-control");
            return;
        }
        const int backing = open(backingFile.c_str(), O_RDWR | O_CLOEXEC);
        // Another program may take the free device between the two calls.
        for (int attempt = 0; backing >= 0 && attempt < 5 && fd_ < 0; ++attempt) {
            const int n = ioctl(control, LOOP_CTL_GET_FREE);
            if (n < 0) {
                fail("LOOP_CTL_GET_FREE");
                break;
            }
            path_ = "/dev/loop" + std::to_string(n);
            fd_ = open(path_.c_str(), O_RDWR | O_CLOEXEC);
            if (fd_ < 0) {
                fail(path_);
                break;
            }
            if (ioctl(fd_, LOOP_SET_FD, backing) != 0) {
                fail("LOOP_SET_FD " + path_);
                close(fd_);
                fd_ = -1;
            }
        }
        if (backing < 0)
            fail(backingFile);
        else
            close(backing);
        close(control);
        if (fd_ < 0)
            return;
        // Let go of the file by itself once the last user closes the device.
        loop_info64 info{};
        info.lo_flags = LO_FLAGS_AUTOCLEAR;
        ioctl(fd_, LOOP_SET_STATUS64, &info);
        why_.clear();
    }
    ~LoopDevice() {
        if (fd_ < 0)
            return;
        ioctl(fd_, LOOP_CLR_FD, 0);
        close(fd_);
    }
    LoopDevice(const LoopDevice&) = delete;
    LoopDevice& operator=(const LoopDevice&) = delete;

    bool ready() const { return fd_ >= 0; }
    const std::string& why() const { return why_; }
    // "/dev/loopN"
    const std::string& path() const { return path_; }

private:
    void fail(const std::string& what) { why_ = what + ": " + std::strerror(errno); }

    std::string path_;
    std::string why_;
    int fd_ = -1;
};
