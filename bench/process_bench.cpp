// What a user waits for, each run in a fresh process: starting the program
// until the count line is painted, "Показать Все" and "Удалить запись" on
// large lists, and the naive item list against the window's list. Each run
// reports its page faults and the peak memory of its process.
#include "bench/bench_support.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct ProbeRun {
    double untilPainted = 0; // seconds from the start of the process
    double action = 0;       // seconds the timed action took
    long minorFaults = 0;
    long majorFaults = 0;
    long peakKiB = 0;
};

// Starts the probe in the current folder with these arguments and waits for
// it to end.
ProbeRun runProbe(const std::vector<std::string>& arguments) {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe");
    std::vector<std::string> args{STARTUP_PROBE};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // posix_spawn, not fork: a fork copies the page tables of this process,
    // which holds a 70 MB list for some runs, and that would be timed too.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    const auto start = Clock::now();
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (failed != 0) {
        close(out[0]);
        throw std::runtime_error("the probe could not be started");
    }
    ProbeRun run;
    std::string text;
    char buffer[256];
    for (ssize_t got; (got = read(out[0], buffer, sizeof buffer)) != 0;) {
        if (got < 0)
            continue; // EINTR
        text.append(buffer, static_cast<std::size_t>(got));
        if (run.untilPainted == 0 && text.find("painted\n") != std::string::npos)
            run.untilPainted = std::chrono::duration<double>(Clock::now() - start).count();
    }
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || run.untilPainted == 0)
        throw std::runtime_error("the probe failed: " + text);
    if (const std::size_t done = text.find("done "); done != std::string::npos)
        run.action = std::atof(text.c_str() + done + 5) / 1e9;
    if (const std::size_t use = text.find("use "); use != std::string::npos)
        std::sscanf(text.c_str() + use, "use %ld %ld %ld", &run.minorFaults, &run.majorFaults,
                    &run.peakKiB);
    return run;
}

// The time of each run is the one it was asked to measure; faults and peak
// memory are averaged over the runs.
template <typename Prepare>
void timeRuns(benchmark::State& state, const std::vector<std::string>& arguments, bool action,
              Prepare prepare) {
    long faults = 0, major = 0, peak = 0;
    for (auto _ : state) {
        prepare();
        ProbeRun run;
        try {
            run = runProbe(arguments);
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            return;
        }
        state.SetIterationTime(action ? run.action : run.untilPainted);
        faults += run.minorFaults;
        major += run.majorFaults;
        peak = std::max(peak, run.peakKiB);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["faults"] = static_cast<double>(faults) / n;
    state.counters["major_faults"] = static_cast<double>(major) / n;
    state.counters["peak_MiB"] = static_cast<double>(peak) / 1024.0;
}

// Writes the list and waits until it is on disk: a user's list lies there
// long since, and the disk writing 70 MB in the background would slow the
// runs that follow.
void writeListToDisk(const std::string& bytes) {
    writeBytes("Murvik.txt", bytes);
    const int fd = open("Murvik.txt", O_RDONLY | O_CLOEXEC);
    if (fd < 0 || fsync(fd) != 0)
        throw std::runtime_error("the list could not be synced");
    close(fd);
}

// A temporary current folder holding a list of n lines, or none.
class ListFolder {
public:
    explicit ListFolder(int lines) : bytes_(lines < 0 ? std::string() : generatedList(lines)) {
        if (lines >= 0)
            writeListToDisk(bytes_);
    }
    // The list as it was, for a run that changed it.
    void restore() const { writeListToDisk(bytes_); }

private:
    TempDir dir_;
    std::string bytes_;
};

void startWith(benchmark::State& state, int lines) {
    ListFolder folder(lines);
    timeRuns(state, {"start"}, false, [] {});
}

} // namespace

static void BM_StartupEmpty(benchmark::State& state) {
    startWith(state, 0);
}
static void BM_StartupFull_60000(benchmark::State& state) {
    startWith(state, 60000);
}
static void BM_StartupFull_50001(benchmark::State& state) {
    startWith(state, 50001);
}
static void BM_StartupFull_1000000(benchmark::State& state) {
    startWith(state, 1000000);
}

static void showAll(benchmark::State& state, int lines) {
    ListFolder folder(lines);
    timeRuns(state, {"showall"}, true, [] {});
}
static void BM_ShowAll_50001(benchmark::State& state) {
    showAll(state, 50001);
}
static void BM_ShowAll_1000000(benchmark::State& state) {
    showAll(state, 1000000);
}

static void BM_DeleteLink_1000000(benchmark::State& state) {
    ListFolder folder(1000000);
    timeRuns(state, {"delete", "25000"}, true, [&] { folder.restore(); });
}

// What the two syncs of a delete cost alone: the backup and the rewritten
// list, each the size of the list, written out and synced.
static void BM_TwoFsyncs_1000000(benchmark::State& state) {
    TempDir dir;
    const std::string bytes = generatedList(1000000);
    for (auto _ : state) {
        state.PauseTiming();
        writeBytes("a.txt", bytes);
        writeBytes("b.txt", bytes);
        const int a = open("a.txt", O_RDONLY | O_CLOEXEC);
        const int b = open("b.txt", O_RDONLY | O_CLOEXEC);
        state.ResumeTiming();
        fsync(a);
        fsync(b);
        state.PauseTiming();
        close(a);
        close(b);
        state.ResumeTiming();
    }
}

static void BM_ListWidgetNaive_50001(benchmark::State& state) {
    ListFolder folder(50001);
    timeRuns(state, {"naive"}, true, [] {});
}
static void BM_LoadLinkListPainted_50001(benchmark::State& state) {
    ListFolder folder(50001);
    timeRuns(state, {"model"}, true, [] {});
}

BENCHMARK(BM_StartupEmpty)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_StartupFull_60000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_StartupFull_50001)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_StartupFull_1000000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ShowAll_50001)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ShowAll_1000000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_DeleteLink_1000000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_TwoFsyncs_1000000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ListWidgetNaive_50001)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_LoadLinkListPainted_50001)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

BENCHMARK_MAIN();
