// What the link care tests over the network share: the servers, a list file
// in a fresh folder, and a command's output captured.
#pragma once

#include "care/check_run.h"
#include "tests/care/loopback_servers.h"
#include "tests/support/temp_dir.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <psapi.h>
#else
#include <sys/resource.h>
#endif

// The hosts: 127.0.0.2 the plain server of most cases, 127.0.0.4 the
// self-signed TLS one, 127.0.0.5 a closed port, 127.0.0.6 a host that takes
// no connection, 127.0.0.10-29 twenty more plain servers for the limits.
inline const std::string kHost = "127.0.0.2:8080";
inline const std::string kTlsHost = "127.0.0.4:8443";
inline const std::string kClosedHost = "127.0.0.5:9";

inline const std::string kSilentHost = "127.0.0.6:8080";

inline std::vector<std::string> plainServers() {
    std::vector<std::string> all = {kHost, "silent=" + kSilentHost};
    for (int i = 10; i < 30; ++i)
        all.push_back("127.0.0." + std::to_string(i) + ":8080");
    return all;
}

// A command's standard output and error, and its exit status.
struct Ran {
    int status = -1;
    std::string out;
    std::string err;
};

template <class F> Ran captured(F&& command) {
    Ran ran;
    std::ostringstream out;
    std::ostringstream err;
    ran.status = command(out, err);
    ran.out = out.str();
    ran.err = err.str();
    return ran;
}

// The names of the tests, mapped onto loopback: the client answers them
// itself (no question reaches a resolver). The sites the servers play by
// their name are under .invalid; www.sedoparking.com stands for a parking
// service, whose real names the check knows.
inline std::vector<std::string> testNames() {
    std::vector<std::string> names = {"named.test:8080:127.0.0.2", "www.named.test:8080:127.0.0.2",
                                      "www.sedoparking.com:8080:127.0.0.2"};
    for (const char* site :
         {"one-page.invalid", "home-only.invalid", "search.invalid", "one-title.invalid"})
        names.push_back(std::string(site) + ":8080:127.0.0.2");
    return names;
}

// The settings of every test run: short timeouts and pauses, names of the
// tests mapped onto loopback.
inline limvar::CheckOptions testCheckOptions() {
    limvar::CheckOptions o;
    o.fetch.connectTimeoutMs = 2000;
    o.fetch.totalTimeoutMs = 1500;
    o.fetch.retryPauseMs = 200;
    o.fetch.maxRetryAfterSeconds = 2;
    o.resolve = testNames();
    return o;
}

// The most memory the test's process has held at once, in KiB.
inline long peakResidentKiB() {
#ifdef _WIN32
    PROCESS_MEMORY_COUNTERS counters{};
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return static_cast<long>(counters.PeakWorkingSetSize / 1024);
#else
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
#endif
}

// The report's lines by file line number: status and the rest. A console
// program's output on Windows ends its lines with CR LF.
struct ReportRow {
    std::string status;
    std::string address;
    std::string detail;
};

// The output's lines, each without its LF or CR LF.
inline std::vector<std::string> outputLines(const std::string& out) {
    std::vector<std::string> lines;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

inline bool hasLine(const std::string& out, const std::string& line) {
    const std::vector<std::string> lines = outputLines(out);
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

inline std::map<long long, ReportRow> reportRows(const std::string& out) {
    std::map<long long, ReportRow> rows;
    for (const std::string& line : outputLines(out)) {
        std::istringstream fields(line);
        ReportRow row;
        long long number = 0;
        if (!(fields >> row.status >> number >> row.address))
            continue;
        std::getline(fields, row.detail);
        if (!row.detail.empty() && row.detail.front() == ' ')
            row.detail.erase(0, 1);
        rows[number] = row;
    }
    return rows;
}

// The body of a page of the test servers' own (/stats...).
inline std::string serverPage(const std::string& host, const std::string& path) {
    limvar::HttpClient client({});
    limvar::HttpRequest request;
    request.url = "http://" + host + path;
    request.maxBody = 64 * 1024;
    client.start(0, request);
    std::vector<limvar::HttpClient::Done> done;
    while (done.empty())
        done = client.wait(1000);
    EXPECT_EQ(done[0].response.status, 200) << done[0].response.detail;
    return done[0].response.body;
}

// The numbers /stats of the servers gives for host: the most requests of
// /slow/ at once there and in all, and how many the servers answered.
inline std::vector<int> serverStats(const std::string& host) {
    std::vector<int> numbers(3, -1);
    std::sscanf(serverPage(host, "/stats").c_str(), "%d %d %d", &numbers[0], &numbers[1],
                &numbers[2]);
    return numbers;
}

// How many times the servers were asked each path of /slow/ (with its
// query), from /stats/asked.
inline std::map<std::string, int> slowPathsAsked(const std::string& host) {
    std::map<std::string, int> asked;
    std::istringstream lines(serverPage(host, "/stats/asked"));
    int times = 0;
    std::string path;
    while (lines >> times >> path)
        asked[path] = times;
    return asked;
}

// The servers, a list and one command's run over it, shared by a table of
// cases.
struct SuiteRun {
    template <class F>
    SuiteRun(const std::string& listBytes, F&& command)
        : servers(dir.path().string(), kTlsHost, plainServers()), list(listBytes) {
        writeBytes("Murvik.txt", list);
        ran = captured(command);
        rows = reportRows(ran.out);
    }
    TempDir dir;
    LoopbackServers servers;
    std::string list;
    Ran ran;
    std::map<long long, ReportRow> rows;
};

// A test of its own folder and servers, in the network namespace only.
class ServersTest : public testing::Test {
protected:
    void SetUp() override {
        REQUIRE_OWN_NETWORK();
        servers_ =
            std::make_unique<LoopbackServers>(dir_.path().string(), kTlsHost, plainServers());
    }
    TempDir dir_;
    std::unique_ptr<LoopbackServers> servers_;
};
