// The browser extension's native host (`limvar browser-host`) in fresh
// processes, as a browser starts one for each request, beside the command
// that does the same from a terminal: an add beside `limvar add` of the same
// line (on a list of 1,000 and of 1,000,000 lines; the host also looks for
// the address, which `limvar add` does not), and `has` on a 1,000,000-line
// list beside `limvar find` of the address. The counter "ratio" is the
// host's time over the command's.
#include "bench/fresh_process.h"
#include "tests/support/temp_dir.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <stdexcept>

namespace {

FreshRun run(std::vector<std::string> args, const std::string& input = {}) {
    const std::string what = args[0] + " " + args[1];
    const FreshRun ran = runFresh(std::move(args), input);
    if (!WIFEXITED(ran.status) || WEXITSTATUS(ran.status) > 1)
        throw std::runtime_error(what + " failed");
    return ran;
}

std::string framed(const std::string& json) {
    const auto n = static_cast<std::uint32_t>(json.size());
    std::string out;
    for (int shift = 0; shift < 32; shift += 8)
        out += static_cast<char>((n >> shift) & 0xFF);
    return out + json;
}

void writeList(int lines) {
    std::string s;
    for (int i = 0; i < lines; ++i)
        s += "http://www.example.org/section/page" + std::to_string(i) +
             ".html \xCE\xEF\xE8\xF1\xE0\xED\xE8\xE5 " + std::to_string(i) + "\r\n";
    writeBytes("Murvik.txt", s);
}

// Each run adds a new line both ways: the host, then `limvar add`.
void BM_Add(benchmark::State& state) {
    TempDir dir;
    writeList(static_cast<int>(state.range(0)));
    double host = 0, command = 0;
    int n = 0;
    for (auto _ : state) {
        const std::string address = "http://bench.invalid/" + std::to_string(n++);
        writeBytes("request", framed(R"({"request":"add","address":")" + address +
                                     R"(","title":"Заголовок страницы"})"));
        const FreshRun byHost = run({LIMVAR_PROGRAM, "browser-host"}, "request");
        const FreshRun byCommand =
            run({LIMVAR_PROGRAM, "add", address + "/cli", "Заголовок", "страницы"});
        host += byHost.seconds;
        command += byCommand.seconds;
        state.SetIterationTime(byHost.seconds);
    }
    state.counters["ratio"] = host / command;
    state.counters["limvar_add_ms"] = command * 1000 / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Add)
    ->Arg(1000)
    ->Arg(1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// The address at the list's end (found) and one it lacks (the whole list
// read), asked of the host with `has` and of `limvar find`.
void BM_Has_1000000_Lines(benchmark::State& state) {
    TempDir dir;
    writeList(1000000);
    const std::string address = state.range(0) ? "http://www.example.org/section/page999999.html"
                                               : "http://www.example.org/none.html";
    writeBytes("request", framed(R"({"request":"has","address":")" + address + R"("})"));
    double host = 0, command = 0;
    for (auto _ : state) {
        const FreshRun byHost = run({LIMVAR_PROGRAM, "browser-host"}, "request");
        const FreshRun byCommand = run({LIMVAR_PROGRAM, "find", address});
        host += byHost.seconds;
        command += byCommand.seconds;
        state.SetIterationTime(byHost.seconds);
    }
    state.counters["ratio"] = host / command;
    state.counters["limvar_find_ms"] = command * 1000 / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Has_1000000_Lines)
    ->ArgName("found")
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

} // namespace

BENCHMARK_MAIN();
