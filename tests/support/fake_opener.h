// A stand-in for the desktop's opener: an executable "xdg-open" first on
// PATH that writes the arguments it was started with to a file, so that a
// test sees exactly what the opener received.
#pragma once

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class FakeOpener {
public:
    FakeOpener() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "limvar-opener-XXXXXX").string();
        dir_ = mkdtemp(pattern.data());
        received_ = dir_ / "received";
        // Each argument ends with a NUL byte; the file appears whole (mv) so
        // that a reader never sees half of it.
        const std::filesystem::path script = dir_ / "xdg-open";
        std::ofstream(script) << "#!/bin/sh\n"
                                 "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > '"
                              << received_.string() << ".part'\nmv '" << received_.string()
                              << ".part' '" << received_.string() << "'\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        const char* path = std::getenv("PATH");
        oldPath_ = path ? std::optional<std::string>(path) : std::nullopt;
        std::string newPath = dir_.string();
        if (path) {
            newPath += ':';
            newPath += path;
        }
        setenv("PATH", newPath.c_str(), 1);
    }
    ~FakeOpener() {
        if (oldPath_)
            setenv("PATH", oldPath_->c_str(), 1);
        else
            unsetenv("PATH");
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    FakeOpener(const FakeOpener&) = delete;
    FakeOpener& operator=(const FakeOpener&) = delete;

    // The arguments of the next start of the opener, waiting for it up to
    // the given time (the opener is started without waiting for it);
    // nothing when it was not started.
    std::optional<std::vector<std::string>>
    received(std::chrono::milliseconds wait = std::chrono::seconds(10)) {
        const auto until = std::chrono::steady_clock::now() + wait;
        while (!std::filesystem::exists(received_)) {
            if (std::chrono::steady_clock::now() > until)
                return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        std::ifstream in(received_, std::ios::binary);
        std::string data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        in.close();
        std::filesystem::remove(received_);
        std::vector<std::string> arguments;
        for (std::size_t start = 0, end; (end = data.find('\0', start)) != std::string::npos;
             start = end + 1)
            arguments.push_back(data.substr(start, end - start));
        return arguments;
    }

    // Waits a little for a start that should not come.
    bool notStarted() { return !received(std::chrono::milliseconds(500)); }

private:
    std::filesystem::path dir_;
    std::filesystem::path received_;
    std::optional<std::string> oldPath_;
};
