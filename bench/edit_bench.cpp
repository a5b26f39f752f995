// One add to, and one delete from, a list at the 50,001-line limit, each
// with its sync to disk.
#include "app/address_box.h"
#include "app/list_box.h"
#include "bench/bench_support.h"
#include "links/link_commands.h"

#include <benchmark/benchmark.h>

// Each add makes the list one line longer; a few thousand more lines do not
// change what an add costs.
static void BM_AddLink_50001(benchmark::State& state) {
    BenchWindow window(generatedList(50001));
    TForm1& form = window.form();
    for (auto _ : state) {
        form.Edit1->setText(QStringLiteral("http://www.example.org/new.html Новая страница"));
        form.Button3Click();
    }
}
BENCHMARK(BM_AddLink_50001)->Unit(benchmark::kMillisecond);

// Backup, rewrite and reload; outside the timing a line is added again so
// that every delete meets 50,001 lines.
static void BM_DeleteLink_50001(benchmark::State& state) {
    BenchWindow window(generatedList(50001));
    TForm1& form = window.form();
    for (auto _ : state) {
        form.ListBox1->SetItemIndex(25000);
        form.Button8Click();
        state.PauseTiming();
        AppendLinkToFile("http://www.example.org/again.html");
        LoadLinkList();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DeleteLink_50001)->Unit(benchmark::kMillisecond);
