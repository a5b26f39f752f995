// `limvar import` of a 100,000-bookmark file (about 30 MB) and `limvar
// merge` of 1,000,000 lines, each in a fresh process, against what no
// program can beat: `cat` reading the source to /dev/null plus the list
// written once and synced (`dd conv=fsync`). The counter "ratio" is the
// command's time over that. "peak_MiB" is the command's own peak memory.
#include "bench/fresh_process.h"
#include "tests/support/temp_dir.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <fcntl.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs args in a fresh process; one that fails (status 2 or a signal) ends
// the benchmark.
FreshRun run(std::vector<std::string> args) {
    const std::string what = args[0] + " " + args[1];
    const FreshRun ran = runFresh(std::move(args));
    if (!WIFEXITED(ran.status) || WEXITSTATUS(ran.status) > 1)
        throw std::runtime_error(what + " failed");
    return ran;
}

void sync(const std::string& name) {
    const int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || fsync(fd) != 0)
        throw std::runtime_error("cannot sync " + name);
    close(fd);
}

// 100,000 bookmarks in 2,000 folders as a browser exports them, about 30 MB:
// an ICON attribute and a long title each.
std::string bookmarkFile() {
    std::string html = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<META HTTP-EQUIV=\"Content-Type\" "
                       "CONTENT=\"text/html; charset=UTF-8\">\n<TITLE>Bookmarks</TITLE>\n<DL><p>\n";
    const std::string icon(160, 'A');
    for (int f = 0; f < 2000; ++f) {
        html += "<DT><H3 ADD_DATE=\"1700000000\">Папка " + std::to_string(f) + "</H3>\n<DL><p>\n";
        for (int i = 0; i < 50; ++i) {
            const std::string n = std::to_string(f * 50 + i);
            html += "<DT><A HREF=\"https://www.example.org/статья/" + n +
                    "?utm_source=x&amp;id=" + n +
                    "\" ADD_DATE=\"1700000000\" ICON=\"data:image/png;base64," + icon +
                    "\">Заголовок страницы номер " + n +
                    " — длинное описание, как у настоящих закладок</A>\n";
        }
        html += "</DL><p>\n";
    }
    return html + "</DL><p>\n";
}

std::string listOf(int from, int to) {
    std::string s;
    for (int i = from; i < to; ++i)
        s += "http://www.example.org/section/page" + std::to_string(i) +
             ".html \xCE\xEF\xE8\xF1"
             "\xE0\xED\xE8\xE5 " +
             std::to_string(i) + "\r\n";
    return s;
}

// Per run: the baseline (cat of the source, the resulting list written
// once and synced) and the command, each in fresh processes; prepare puts
// the list back.
template <typename Prepare>
void compare(benchmark::State& state, const std::string& source, const std::string& result,
             const std::vector<std::string>& command, Prepare prepare) {
    double baseline = 0, timed = 0;
    long peak = 0;
    for (auto _ : state) {
        prepare();
        const FreshRun cat = run({"/bin/cat", source});
        const FreshRun dd = run(
            {"/bin/dd", "if=" + result, "of=baseline.txt", "bs=1M", "conv=fsync", "status=none"});
        const FreshRun cmd = run(command);
        baseline += cat.seconds + dd.seconds;
        timed += cmd.seconds;
        peak = std::max(peak, cmd.peakKiB);
        state.SetIterationTime(cmd.seconds);
    }
    state.counters["ratio"] = timed / baseline;
    state.counters["baseline_s"] = baseline / static_cast<double>(state.iterations());
    state.counters["peak_MiB"] = static_cast<double>(peak) / 1024.0;
}

void BM_Import_100000_Bookmarks(benchmark::State& state) {
    TempDir dir;
    writeBytes("bookmarks.html", bookmarkFile());
    sync("bookmarks.html");
    // The list the import writes, for the baseline.
    run({LIMVAR_PROGRAM, "import", "bookmarks.html"});
    std::filesystem::rename("Murvik.txt", "result.txt");
    state.counters["source_MiB"] =
        static_cast<double>(std::filesystem::file_size("bookmarks.html")) / (1 << 20);
    compare(state, "bookmarks.html", "result.txt", {LIMVAR_PROGRAM, "import", "bookmarks.html"},
            [] { std::filesystem::remove("Murvik.txt"); });
}
BENCHMARK(BM_Import_100000_Bookmarks)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_Merge_1000000_Lines(benchmark::State& state) {
    TempDir dir;
    {
        const std::string list = listOf(0, 1000000);
        writeBytes("list.txt", list);
        writeBytes("other.txt", listOf(500000, 1500000));
        writeBytes("result.txt", list + listOf(1000000, 1500000));
    }
    for (const char* f : {"list.txt", "other.txt", "result.txt"})
        sync(f);
    compare(state, "other.txt", "result.txt", {LIMVAR_PROGRAM, "merge", "other.txt"}, [] {
        std::filesystem::copy_file("list.txt", "Murvik.txt",
                                   std::filesystem::copy_options::overwrite_existing);
        sync("Murvik.txt");
        // The dated copies: digits, then ".txt".
        for (const auto& e : std::filesystem::directory_iterator(".")) {
            const std::string name = e.path().filename().string();
            if (name.ends_with(".txt") && name.find_first_not_of("0123456789") == name.size() - 4)
                std::filesystem::remove(e.path());
        }
    });
}
BENCHMARK(BM_Merge_1000000_Lines)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
