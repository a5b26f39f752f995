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
#include <chrono>
#include <filesystem>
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

void BM_Check_10000_Over50Hosts(benchmark::State& state) {
    if (!onlyLoopback()) {
        state.SkipWithError("needs a network namespace of its own: bench/care_check_bench.sh");
        return;
    }
    TempDir dir;
    std::vector<std::string> hosts;
    for (int i = 0; i < 50; ++i)
        hosts.push_back("127.0.0." + std::to_string(2 + i) + ":8080");
    LoopbackServers servers(dir.path().string(), "127.0.0.60:8443", hosts);
    std::string list;
    std::map<std::string, std::vector<int>> byHost; // its delays, ms
    for (int i = 0; i < 10'000; ++i) {
        const std::string& host = hosts[static_cast<std::size_t>(i % 50)];
        list += "http://" + host + "/slow/100?" + std::to_string(i) + "\r\n";
        byHost[host].push_back(100);
    }
    writeBytes("Murvik.txt", list);
    const double bound = scheduleBound(byHost);
    long peak = 0;
    double seconds = 0;
    double cpu = 0;
    for (auto _ : state) {
        const FreshRun c = runProgram({"check"});
        cpu += c.cpuSeconds;
        if (!WIFEXITED(c.status) || WEXITSTATUS(c.status) != 0)
            state.SkipWithError("not every link was OK");
        state.SetIterationTime(c.seconds);
        seconds += c.seconds;
        peak = std::max(peak, c.peakKiB);
    }
    state.counters["ratio_to_bound"] = seconds / static_cast<double>(state.iterations()) / bound;
    state.counters["cpu_s"] = cpu / static_cast<double>(state.iterations());
    state.counters["peak_MiB"] = static_cast<double>(peak) / 1024;
}

// The 3,000 hosts: 127.1.0.1 to 127.1.11.250, served by four processes of
// the servers sharing one listener on the namespace's loopback (its only
// interface, so the wildcard address takes nothing else): one Python
// process cannot answer 128 at once in time. Link i asks host i % 3,000 for
// /slow/MS?i.
struct ListShape {
    std::vector<std::string> urls;
    double bound = 0; // seconds: the schedule's, at the default settings
};

ListShape listShape() {
    constexpr int kHosts = 3000;
    ListShape shape;
    std::map<std::string, std::vector<int>> byHost; // its delays, ms
    for (int i = 0; i < 10'000; ++i) {
        const int host = i % kHosts;
        const int ms = i % 500 == 7 ? 3000 : 100 + (i * 7919) % 701;
        const std::string name =
            "127.1." + std::to_string(host / 250) + "." + std::to_string(host % 250 + 1);
        shape.urls.push_back("http://" + name + ":8080/slow/" + std::to_string(ms) + "?" +
                             std::to_string(i));
        byHost[name].push_back(ms);
    }
    shape.bound = scheduleBound(byHost);
    return shape;
}

// The world's servers, the list in a fresh folder, and the first check's
// time for the ratios of the others.
struct ShapeWorld {
    ShapeWorld() {
        for (int i = 0; i < 4; ++i)
            servers.push_back(std::make_unique<LoopbackServers>(
                dir.path().string(), "127.0.0." + std::to_string(60 + i) + ":8443",
                std::vector<std::string>{"0.0.0.0:8080"}));
        std::string list;
        std::string page = "<html><body>\n";
        for (const std::string& url : shape.urls) {
            list += url + " описание\r\n";
            page += "<a href=\"" + url + "\">link</a>\n";
        }
        writeBytes("Murvik.txt", list);
        writeBytes("links.html", page + "</body></html>\n");
        std::filesystem::permissions(
            dir.path(), std::filesystem::perms::others_read | std::filesystem::perms::others_exec,
            std::filesystem::perm_options::add);
    }
    TempDir dir;
    std::vector<std::unique_ptr<LoopbackServers>> servers;
    ListShape shape = listShape();
};

double gCheckSeconds = 0; // limvar's first check of the list's shape

void BM_Check_10000_Over3000Hosts_ThenSince7d(benchmark::State& state) {
    if (!onlyLoopback()) {
        state.SkipWithError("needs a network namespace of its own: bench/care_check_bench.sh");
        return;
    }
    ShapeWorld world;
    double first = 0;
    double second = 0;
    double cpu = 0;
    long peak = 0;
    for (auto _ : state) {
        std::filesystem::remove("Murvik.history");
        const FreshRun c = runProgram({"check"});
        cpu += c.cpuSeconds;
        if (!WIFEXITED(c.status) || WEXITSTATUS(c.status) != 0)
            state.SkipWithError("not every link was OK");
        const FreshRun again = runProgram({"check", "--since", "7d"});
        if (!WIFEXITED(again.status) || WEXITSTATUS(again.status) != 0)
            state.SkipWithError("the second check did not end well");
        state.SetIterationTime(c.seconds);
        first += c.seconds;
        second += again.seconds;
        peak = std::max(peak, c.peakKiB);
    }
    const auto n = static_cast<double>(state.iterations());
    gCheckSeconds = first / n;
    state.counters["bound_s"] = world.shape.bound;
    state.counters["ratio_to_bound"] = first / n / world.shape.bound;
    state.counters["cpu_s"] = cpu / n;
    state.counters["since_7d_s"] = second / n;
    state.counters["since_to_first"] = second / first;
    state.counters["peak_MiB"] = static_cast<double>(peak) / 1024;
}

// linkchecker on the same world: the links of a page, not followed further,
// with its defaults (10 threads) or with threads as many as limvar's
// requests at once.
void BM_Linkchecker_SameWorld(benchmark::State& state, int threads) {
    if (!onlyLoopback()) {
        state.SkipWithError("needs a network namespace of its own: bench/care_check_bench.sh");
        return;
    }
    if (!std::filesystem::exists("/usr/bin/linkchecker")) {
        state.SkipWithError("no /usr/bin/linkchecker (make bench installs it)");
        return;
    }
    ShapeWorld world;
    std::vector<std::string> args = {"/usr/bin/linkchecker",
                                     "--check-extern",
                                     "--recursion-level",
                                     "1",
                                     "--no-status",
                                     "--output",
                                     "none"};
    if (threads > 0) {
        args.push_back("--threads");
        args.push_back(std::to_string(threads));
    }
    args.push_back((world.dir.path() / "links.html").string());
    double seconds = 0;
    double cpu = 0;
    for (auto _ : state) {
        const FreshRun c = runFresh(args);
        cpu += c.cpuSeconds;
        if (!WIFEXITED(c.status) || WEXITSTATUS(c.status) != 0)
            state.SkipWithError("linkchecker found links it calls broken");
        state.SetIterationTime(c.seconds);
        seconds += c.seconds;
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["ratio_to_bound"] = seconds / n / world.shape.bound;
    state.counters["cpu_s"] = cpu / n;
    if (gCheckSeconds > 0)
        state.counters["ratio_to_limvar"] = seconds / n / gCheckSeconds;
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
BENCHMARK(BM_Check_10000_Over3000Hosts_ThenSince7d)
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
BENCHMARK(BM_Linkchecker_AsManyAtOnce)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_Linkchecker_Defaults)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

BENCHMARK_MAIN();
