// The link care commands of the built program, each run in a fresh process
// beside the window's filter (`limvar find`, which scans the whole file for a
// text no line holds) on the same file: dups and check on 1,000,000 lines,
// and check on 10,000 links over 50 loopback hosts that answer after 100 ms
// against its lower bound, 10,000 x 0.1 s / 16 = 62.5 s. The last needs a
// network namespace of its own (bench/care_check_bench.sh runs it in one);
// elsewhere it is skipped. Counters: the ratio to the filter (or the bound),
// and the peak memory of the command (and of the filter) in its own process.
#include "bench/fresh_process.h"
#include "tests/care/loopback_servers.h"
#include "tests/support/temp_dir.h"

#include <benchmark/benchmark.h>

#include <chrono>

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
    for (int i = 0; i < 10'000; ++i)
        list += "http://" + hosts[static_cast<std::size_t>(i % 50)] + "/slow/100?" +
                std::to_string(i) + "\r\n";
    writeBytes("Murvik.txt", list);
    const double bound = 10'000 * 0.1 / 16;
    long peak = 0;
    double seconds = 0;
    for (auto _ : state) {
        const FreshRun c = runProgram({"check"});
        if (!WIFEXITED(c.status) || WEXITSTATUS(c.status) != 0)
            state.SkipWithError("not every link was OK");
        state.SetIterationTime(c.seconds);
        seconds += c.seconds;
        peak = std::max(peak, c.peakKiB);
    }
    state.counters["ratio_to_bound"] = seconds / static_cast<double>(state.iterations()) / bound;
    state.counters["peak_MiB"] = static_cast<double>(peak) / 1024;
}

} // namespace

BENCHMARK(BM_Dups_1000000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CheckLocalPaths_1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_Check_10000_Over50Hosts)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

BENCHMARK_MAIN();
