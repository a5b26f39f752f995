// The link care tests' web servers (care_server.py), started on loopback
// addresses inside the test's own network namespace, and the check that the
// test runs in one.
#pragma once

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <net/if.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

// True when the only network interface is loopback: the test runs in a
// namespace of its own (tests/care/in_net_namespace.sh).
inline bool onlyLoopback() {
    struct if_nameindex* names = if_nameindex();
    if (!names)
        return false;
    bool only = true;
    for (auto* n = names; n->if_index != 0; ++n)
        if (std::string(n->if_name) != "lo")
            only = false;
    if_freenameindex(names);
    return only;
}

#define REQUIRE_OWN_NETWORK()                                                                      \
    do {                                                                                           \
        if (!onlyLoopback())                                                                       \
            GTEST_SKIP() << "not in a network namespace of its own: run through "                  \
                            "tests/care/in_net_namespace.sh";                                      \
    } while (0)

// The servers of care_server.py, until the object goes.
class LoopbackServers {
public:
    // tls: the address:port of the self-signed HTTPS server; plain: the
    // others. folder: where the certificate is made.
    LoopbackServers(const std::string& folder, const std::string& tls,
                    const std::vector<std::string>& plain) {
        const std::string cert = folder + "/cert.pem";
        const std::string key = folder + "/key.pem";
        run({"/usr/bin/openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1",
             "-subj", "/CN=127.0.0.4", "-keyout", key, "-out", cert});
        int out[2];
        if (pipe(out) != 0)
            throw std::runtime_error("pipe");
        std::vector<std::string> args = {"/usr/bin/python3", LIMVAR_CARE_SERVER, cert, key, tls};
        args.insert(args.end(), plain.begin(), plain.end());
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        pid_ = spawn(args, &actions);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        // "ready" once every socket listens.
        pollfd p{out[0], POLLIN, 0};
        char buffer[16] = {};
        if (poll(&p, 1, 20000) != 1 || read(out[0], buffer, sizeof buffer - 1) < 5 ||
            std::string(buffer).rfind("ready", 0) != 0)
            throw std::runtime_error("the test servers did not start");
        // The pipe stays open while the servers run: a write to it never
        // fails.
        ready_ = out[0];
    }
    ~LoopbackServers() {
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
        close(ready_);
    }
    LoopbackServers(const LoopbackServers&) = delete;
    LoopbackServers& operator=(const LoopbackServers&) = delete;

private:
    static pid_t spawn(const std::vector<std::string>& args,
                       const posix_spawn_file_actions_t* actions) {
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        pid_t pid = 0;
        if (posix_spawnp(&pid, argv[0], actions, nullptr, argv.data(), environ) != 0)
            throw std::runtime_error(args[0] + " could not be started");
        return pid;
    }
    static void run(const std::vector<std::string>& args) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const pid_t pid = spawn(args, &actions);
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            throw std::runtime_error(args[0] + " failed");
    }

    pid_t pid_ = 0;
    int ready_ = -1;
};
