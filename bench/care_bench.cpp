// The link care commands of the built program, each run in a fresh process
// beside the window's filter (`limvar find`, which scans the whole file for a
// text no line holds) on the same file: dups and check on 1,000,000 lines,
// and check on 10,000 links over 50 loopback hosts that answer after 100 ms
// against its schedule's bound (there, the requests and pauses one host
// allows); then a list's shape, 10,000 links over 3,000 hosts answering
// after 100 to 800 ms (one in 500 after 3 s), against its schedule's bound
// (there, the requests at once), a second run with
// --since 7d on the unchanged world, and Debian's linkchecker on the same
// world with its defaults and with as many requests at once. These need a
// network namespace of their own (bench/care_check_bench.sh runs them in
// one); elsewhere they are skipped. Counters: the ratio to the filter (or
// the bound, or limvar's check), the peak memory of the command (and of
// the filter) in its own process, and the processor time of a check.
#include "bench/fresh_process.h"
#include "care/link_fetcher.h"
#include "tests/care/loopback_servers.h"
#include "tests/support/temp_dir.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>

namespace {

// The program with these arguments, its output to /dev/null.
FreshRun runProgram(std::vector<std::string> args) {
    args.insert(args.begin(), LIMVAR_PROGRAM);
    return runFresh(std::move(args));
}

// 1,000,000 lines like real ones, some of them repeated.
std::string millionWebLines() {
    std::string out;
    out.reserve(70'000'000);
    for (int i = 0; i < 1'000'000; ++i)
        out += "http://www.example.org/section/page" + std::to_string(i % 900'000) +
               ".html Описание страницы номер " + std::to_string(i) + "\r\n";
    return out;
}

std::string millionLocalLines() {
    std::string out;
    out.reserve(60'000'000);
    for (int i = 0; i < 1'000'000; ++i)
        out += "C:\\Документы\\папка\\файл" + std::to_string(i) + ".doc Описание " +
               std::to_string(i) + "\r\n";
    return out;
}

// Alternates the command and the filter, fresh processes each time. The
// list is on disk only while they run.
void againstFilter(benchmark::State& state, std::string list,
                   const std::vector<std::string>& command) {
    TempDir dir;
    writeBytes("Murvik.txt", list);
    std::string().swap(list);
    double commandSeconds = 0;
    double filterSeconds = 0;
    long peak = 0;
    long filterPeak = 0;
    for (auto _ : state) {
        const FreshRun c = runProgram(command);
        const FreshRun f = runProgram({"find", "no line holds this"});
        state.SetIterationTime(c.seconds);
        commandSeconds += c.seconds;
        filterSeconds += f.seconds;
        peak = std::max(peak, c.peakKiB);
        filterPeak = std::max(filterPeak, f.peakKiB);
    }
    state.counters["ratio_to_filter"] = commandSeconds / filterSeconds;
    state.counters["filter_ms"] = 1000 * filterSeconds / static_cast<double>(state.iterations());
    state.counters["peak_MiB"] = static_cast<double>(peak) / 1024;
    state.counters["filter_peak_MiB"] = static_cast<double>(filterPeak) / 1024;
}

void BM_Dups_1000000(benchmark::State& state) {
    againstFilter(state, millionWebLines(), {"dups"});
}

void BM_CheckLocalPaths_1000000(benchmark::State& state) {
    againstFilter(state, millionLocalLines(), {"check"});
}

// The schedule's bound on a check's time, in seconds, at the default
// settings: at most maxRunning at once in all; per host, maxPerHost at
// once, a pause after each request (the site's missing page asked first,
// at once), its slowest link alone at least.
double scheduleBound(const std::map<std::string, std::vector<int>>& delaysByHost) {
    const limvar::FetchSettings settings;
    double totalMs = 0;
    double hostMs = 0;
    for (const auto& [host, delays] : delaysByHost) {
        double sum = 0;
        for (int ms : delays)
            sum += ms;
        totalMs += sum;
        const auto perSlot = static_cast<double>((delays.size() + 1 + settings.maxPerHost - 1) /
                                                 static_cast<std::size_t>(settings.maxPerHost));
        hostMs = std::max(hostMs, std::max<double>(*std::max_element(delays.begin(), delays.end()),
                                                   sum / settings.maxPerHost) +
                                      settings.hostPauseMs * perSlot);
    }
    return std::max(totalMs / settings.maxRunning, hostMs) / 1000;
}

// False, and the benchmark skipped, where it cannot run here.
bool canRun(benchmark::State& state, bool linkchecker = false) {
    if (!onlyLoopback()) {
        state.SkipWithError("needs a network namespace of its own: bench/care_check_bench.sh");
        return false;
    }
    if (linkchecker && !std::filesystem::exists("/usr/bin/linkchecker")) {
        state.SkipWithError("no /usr/bin/linkchecker (make bench installs it)");
        return false;
    }
    return true;
}

// A command timed in a fresh process once an iteration: the mean of its
// time and processor time, and its peak memory. The benchmark is skipped,
// saying why, when the command ends with another status than expected;
// after (untimed) runs after each.
struct Timed {
    double seconds = 0;
    double cpuSeconds = 0;
    long peakKiB = 0;
};

Timed timeEach(benchmark::State& state, const std::vector<std::string>& args, int expectedExit,
               const char* why, const std::function<void()>& after = {}) {
    Timed t;
    for (auto _ : state) {
        const FreshRun c = runFresh(args);
        if (!WIFEXITED(c.status) || WEXITSTATUS(c.status) != expectedExit)
            state.SkipWithError(why);
        state.SetIterationTime(c.seconds);
        t.seconds += c.seconds;
        t.cpuSeconds += c.cpuSeconds;
        t.peakKiB = std::max(t.peakKiB, c.peakKiB);
        if (after)
            after();
    }
    const auto n = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    t.seconds /= n;
    t.cpuSeconds /= n;
    return t;
}

void countTimed(benchmark::State& state, const Timed& t, double bound) {
    state.counters["bound_s"] = bound;
    state.counters["ratio_to_bound"] = t.seconds / bound;
    state.counters["cpu_s"] = t.cpuSeconds;
    state.counters["peak_MiB"] = static_cast<double>(t.peakKiB) / 1024;
}

std::vector<std::string> limvarCheck(std::vector<std::string> options = {}) {
    options.insert(options.begin(), {LIMVAR_PROGRAM, "check"});
    return options;
}

// linkchecker on the links of a page, not followed further; threads and
// timeout 0: its defaults (10 threads, 60 s).
std::vector<std::string> linkchecker(const std::filesystem::path& page, int threads,
                                     int timeoutSeconds) {
    std::vector<std::string> args = {"/usr/bin/linkchecker",
                                     "--check-extern",
                                     "--recursion-level",
                                     "1",
                                     "--no-status",
                                     "--output",
                                     "none"};
    if (threads > 0)
        args.insert(args.end(), {"--threads", std::to_string(threads)});
    if (timeoutSeconds > 0)
        args.insert(args.end(), {"--timeout", std::to_string(timeoutSeconds)});
    args.push_back(page.string());
    return args;
}

// The links as Murvik.txt and as a page of links (links.html) for
// linkchecker, which runs as another user: the folder is readable to it.
void writeListAndPage(const std::filesystem::path& dir, const std::vector<std::string>& urls) {
    std::string list;
    std::string page = "<html><body>\n";
    for (const std::string& url : urls) {
        list += url + " описание\r\n";
        page += "<a href=\"" + url + "\">link</a>\n";
    }
    writeBytes("Murvik.txt", list);
    writeBytes("links.html", page + "</body></html>\n");
    std::filesystem::permissions(
        dir, std::filesystem::perms::others_read | std::filesystem::perms::others_exec,
        std::filesystem::perm_options::add);
}

void BM_Check_10000_Over50Hosts(benchmark::State& state) {
    if (!canRun(state))
        return;
    TempDir dir;
    std::vector<std::string> hosts;
    for (int i = 0; i < 50; ++i)
        hosts.push_back("127.0.0." + std::to_string(2 + i) + ":8080");
    LoopbackServers servers(dir.path().string(), "127.0.0.60:8443", hosts);
    std::vector<std::string> urls;
    std::map<std::string, std::vector<int>> byHost; // its delays, ms
    for (int i = 0; i < 10'000; ++i) {
        const std::string& host = hosts[static_cast<std::size_t>(i % 50)];
        urls.push_back("http://" + host + "/slow/100?" + std::to_string(i));
        byHost[host].push_back(100);
    }
    writeListAndPage(dir.path(), urls);
    countTimed(state, timeEach(state, limvarCheck(), 0, "not every link was OK"),
               scheduleBound(byHost));
}

// A few dead hosts among live ones: 2,000 links over 56 hosts, of which
// 50 answer after 100 ms, 3 refuse connections (nothing listens there) and
// 3 take none (care_server.py's silent ones). A dead host should cost one
// wait of the connection's timeout, not one a link: the bound is the
// schedule of the live hosts or that wait, whichever is longer. limvar
// with its defaults (10 s to connect) and with linkchecker's 60 s;
// linkchecker with as many requests at once and limvar's 10 s (at its own
// 60 s it took over ten minutes).
struct DeadHostsWorld {
    DeadHostsWorld() {
        std::vector<std::string> plain;
        std::vector<std::string> hosts;
        for (int i = 0; i < 56; ++i) {
            hosts.push_back("127.0.2." + std::to_string(1 + i) + ":8080");
            if (i < 50)
                plain.push_back(hosts.back());
            else if (i >= 53)
                plain.push_back("silent=" + hosts.back());
        }
        servers = std::make_unique<LoopbackServers>(dir.path().string(), "127.0.0.60:8443", plain);
        std::vector<std::string> urls;
        for (int i = 0; i < 2000; ++i) {
            const std::size_t host = static_cast<std::size_t>(i % 56);
            urls.push_back("http://" + hosts[host] + "/slow/100?" + std::to_string(i));
            if (host < 50)
                live[hosts[host]].push_back(100);
        }
        writeListAndPage(dir.path(), urls);
    }
    double bound(int connectTimeoutSeconds) const {
        return std::max(scheduleBound(live), static_cast<double>(connectTimeoutSeconds));
    }
    TempDir dir;
    std::unique_ptr<LoopbackServers> servers;
    std::map<std::string, std::vector<int>> live; // the live hosts' delays, ms
};

void BM_Check_2000_With6DeadHosts(benchmark::State& state, int connectTimeoutSeconds) {
    if (!canRun(state))
        return;
    DeadHostsWorld world;
    std::vector<std::string> options;
    if (connectTimeoutSeconds != limvar::FetchSettings{}.connectTimeoutMs / 1000) {
        const std::string seconds = std::to_string(connectTimeoutSeconds);
        options = {"--connect-timeout", seconds, "--timeout", seconds}; // in all, 30 s at most
    }
    countTimed(
        state,
        timeEach(state, limvarCheck(options), 1, "the check did not find the dead hosts' links"),
        world.bound(connectTimeoutSeconds));
}

void BM_Linkchecker_2000_With6DeadHosts(benchmark::State& state, int timeoutSeconds) {
    if (!canRun(state, true))
        return;
    DeadHostsWorld world;
    countTimed(state,
               timeEach(state,
                        linkchecker(world.dir.path() / "links.html",
                                    limvar::FetchSettings{}.maxRunning, timeoutSeconds),
                        1, "linkchecker did not find the dead hosts' links"),
               world.bound(timeoutSeconds));
}

// The 3,000 hosts: 127.1.0.1 to 127.1.11.250, served by four processes of
// the servers sharing one listener on the namespace's loopback (its only
// interface, so the wildcard address takes nothing else): one Python
// process cannot answer 128 at once in time. Link i asks host i % 3,000 for
// /slow/MS?i.
struct ShapeWorld {
    ShapeWorld() {
        for (int i = 0; i < 4; ++i)
            servers.push_back(std::make_unique<LoopbackServers>(
                dir.path().string(), "127.0.0." + std::to_string(60 + i) + ":8443",
                std::vector<std::string>{"0.0.0.0:8080"}));
        constexpr int kHosts = 3000;
        std::vector<std::string> urls;
        std::map<std::string, std::vector<int>> byHost; // its delays, ms
        for (int i = 0; i < 10'000; ++i) {
            const int host = i % kHosts;
            const int ms = i % 500 == 7 ? 3000 : 100 + (i * 7919) % 701;
            const std::string name =
                "127.1." + std::to_string(host / 250) + "." + std::to_string(host % 250 + 1);
            urls.push_back("http://" + name + ":8080/slow/" + std::to_string(ms) + "?" +
                           std::to_string(i));
            byHost[name].push_back(ms);
        }
        bound = scheduleBound(byHost);
        writeListAndPage(dir.path(), urls);
    }
    TempDir dir;
    std::vector<std::unique_ptr<LoopbackServers>> servers;
    double bound = 0; // seconds
};

double gCheckSeconds = 0; // limvar's first check of the list's shape

void BM_Check_10000_Over3000Hosts_ThenSince7d(benchmark::State& state) {
    if (!canRun(state))
        return;
    ShapeWorld world;
    double since = 0;
    const Timed first = timeEach(state, limvarCheck(), 0, "not every link was OK", [&] {
        const FreshRun again = runFresh(limvarCheck({"--since", "7d"}));
        if (!WIFEXITED(again.status) || WEXITSTATUS(again.status) != 0)
            state.SkipWithError("the second check did not end well");
        since += again.seconds;
        std::filesystem::remove("Murvik.history");
    });
    since /= static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    gCheckSeconds = first.seconds;
    countTimed(state, first, world.bound);
    state.counters["since_7d_s"] = since;
    state.counters["since_to_first"] = since / first.seconds;
}

// linkchecker on the same world, with its defaults (10 threads) or with
// threads as many as limvar's requests at once.
void BM_Linkchecker_SameWorld(benchmark::State& state, int threads) {
    if (!canRun(state, true))
        return;
    ShapeWorld world;
    const Timed t = timeEach(state, linkchecker(world.dir.path() / "links.html", threads, 0), 0,
                             "linkchecker found links it calls broken");
    countTimed(state, t, world.bound);
    if (gCheckSeconds > 0)
        state.counters["ratio_to_limvar"] = t.seconds / gCheckSeconds;
}

void BM_Linkchecker_Defaults(benchmark::State& state) {
    BM_Linkchecker_SameWorld(state, 0);
}

void BM_Linkchecker_AsManyAtOnce(benchmark::State& state) {
    BM_Linkchecker_SameWorld(state, limvar::FetchSettings{}.maxRunning);
}

} // namespace

BENCHMARK(BM_Dups_1000000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CheckLocalPaths_1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_Check_10000_Over50Hosts)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_Check_2000_With6DeadHosts, defaults, 10)
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_Linkchecker_2000_With6DeadHosts, timeout_10s, 10)
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_Check_2000_With6DeadHosts, timeout_60s, 60)
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
BENCHMARK(BM_Check_10000_Over3000Hosts_ThenSince7d)
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
BENCHMARK(BM_Linkchecker_AsManyAtOnce)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_Linkchecker_Defaults)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

BENCHMARK_MAIN();
