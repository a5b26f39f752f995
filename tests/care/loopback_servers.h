// The link care tests' web servers (care_server.py), started on loopback
// addresses inside the test's own network namespace, and the check that the
// test runs in one. A Windows test under Wine cannot start a program of
// the Linux side: it asks care_server.py's control mode for its servers
// (tests/care/with_care_servers.sh), which then makes the certificate too.
#pragma once

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>

#include <iphlpapi.h> // after winsock2.h, whose types it uses

#include <cstdlib>
#else
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <net/if.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;
#endif

// True when the only network interface is loopback: the test runs in a
// namespace of its own (tests/care/in_net_namespace.sh, and for the Windows
// tests tests/support/wine_ctest.sh, where Wine lists the namespace's interfaces).
#ifdef _WIN32
inline bool onlyLoopback() {
    ULONG size = 1 << 16;
    std::vector<char> buffer(size);
    auto* list = reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data());
    if (GetAdaptersAddresses(AF_UNSPEC, 0, nullptr, list, &size) != NO_ERROR)
        return false;
    for (IP_ADAPTER_ADDRESSES* a = list; a; a = a->Next)
        if (a->IfType != IF_TYPE_SOFTWARE_LOOPBACK)
            return false;
    return true;
}
#else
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
#endif

#define REQUIRE_OWN_NETWORK()                                                                      \
    do {                                                                                           \
        if (!onlyLoopback())                                                                       \
            GTEST_SKIP() << "not in a network namespace of its own: run through "                  \
                            "tests/care/in_net_namespace.sh (the Windows tests: "                  \
                            "tests/support/wine_ctest.sh as root)";                                \
    } while (0)

// The servers of care_server.py, until the object goes.
#ifdef _WIN32
class LoopbackServers {
public:
    // tls: the address:port of the self-signed HTTPS server; plain: the
    // others. The certificate is the control server's.
    LoopbackServers(const std::string&, const std::string& tls,
                    const std::vector<std::string>& plain) {
        const char* control = std::getenv("LIMVAR_CARE_CONTROL");
        if (!control)
            throw std::runtime_error("no LIMVAR_CARE_CONTROL: run through "
                                     "tests/care/with_care_servers.sh");
        const std::string address(control);
        WSADATA data;
        if (WSAStartup(MAKEWORD(2, 2), &data) != 0)
            throw std::runtime_error("Winsock");
        addrinfo hints{};
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        const std::size_t colon = address.rfind(':');
        if (getaddrinfo(address.substr(0, colon).c_str(), address.substr(colon + 1).c_str(), &hints,
                        &found) != 0)
            throw std::runtime_error("the control server's address: " + address);
        socket_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        const bool connected =
            socket_ != INVALID_SOCKET &&
            connect(socket_, found->ai_addr, static_cast<int>(found->ai_addrlen)) == 0;
        freeaddrinfo(found);
        if (!connected)
            throw std::runtime_error("the control server does not answer at " + address);
        std::string start = "start " + tls;
        for (const std::string& p : plain)
            start += " " + p;
        send(start + "\n");
        if (line() != "ready")
            throw std::runtime_error("the test servers did not start");
    }
    ~LoopbackServers() {
        // Gone once the control server says so: the next test's servers
        // take the same addresses.
        send("stop\n");
        line();
        closesocket(socket_);
        WSACleanup();
    }
    LoopbackServers(const LoopbackServers&) = delete;
    LoopbackServers& operator=(const LoopbackServers&) = delete;

private:
    void send(const std::string& text) {
        ::send(socket_, text.data(), static_cast<int>(text.size()), 0);
    }
    std::string line() {
        std::string text;
        char c = 0;
        while (recv(socket_, &c, 1, 0) == 1 && c != '\n')
            text += c;
        return text;
    }

    SOCKET socket_ = INVALID_SOCKET;
};
#else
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
#endif
