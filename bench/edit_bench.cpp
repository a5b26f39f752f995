// One add to, and one delete from, a list at the 50,001-line limit, each
// with its sync to disk.
#include "bench/bench_support.h"
#include "form/link_commands.h"
#include "links/list_file_write.h"
#include "qt/controls.h"
#include "qt/list_box.h"

#include <benchmark/benchmark.h>

// Each add makes the list one line longer; a few thousand more lines do not
// change what an add costs.
static void BM_AddLink_50001(benchmark::State& state) {
    BenchWindow window(generatedList(50001));
    QtForm1& form = window.form();
    for (auto _ : state) {
        form.get<Edit1>().setText(QStringLiteral("http://www.example.org/new.html Новая страница"));
        form.logic().Button3Click();
    }
}
BENCHMARK(BM_AddLink_50001)->Unit(benchmark::kMillisecond);

// Backup, rewrite and reload; outside the timing a line is added again so
// that every delete meets 50,001 lines.
static void BM_DeleteLink_50001(benchmark::State& state) {
    BenchWindow window(generatedList(50001));
    QtForm1& form = window.form();
    for (auto _ : state) {
        form.get<ListBox1>().SetItemIndex(25000);
        form.logic().Button8Click();
        state.PauseTiming();
        limvar::appendListLine("http://www.example.org/again.html");
        LoadLinkList();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DeleteLink_50001)->Unit(benchmark::kMillisecond);
