// What the link care tests over the network share: the servers, a list file
// in a fresh folder, and a command's output captured.
#pragma once

#include "care/check_command.h"
#include "tests/care/loopback_servers.h"
#include "tests/temp_dir.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// The hosts: 127.0.0.2 the plain server of most cases, 127.0.0.4 the
// self-signed TLS one, 127.0.0.5 a closed port, 127.0.0.10-29 twenty more
// plain servers for the limits.
inline const std::string kHost = "127.0.0.2:8080";
inline const std::string kTlsHost = "127.0.0.4:8443";
inline const std::string kClosedHost = "127.0.0.5:9";

inline std::vector<std::string> plainServers() {
    std::vector<std::string> all = {kHost};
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

// The settings of every test run: short timeouts and pauses, names of the
// tests mapped onto loopback.
inline limvar::CheckOptions testCheckOptions() {
    limvar::CheckOptions o;
    o.fetch.connectTimeoutMs = 2000;
    o.fetch.totalTimeoutMs = 1500;
    o.fetch.retryPauseMs = 200;
    o.fetch.maxRetryAfterSeconds = 2;
    o.resolve = {"named.test:8080:127.0.0.2", "www.named.test:8080:127.0.0.2"};
    return o;
}

// The report's lines by file line number: status and the rest.
struct ReportRow {
    std::string status;
    std::string address;
    std::string detail;
};

inline std::map<long long, ReportRow> reportRows(const std::string& out) {
    std::map<long long, ReportRow> rows;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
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
