// Loading a list at the 50,001-line limit, against the one-by-one fill of a
// QListWidget that an item-based list needs.
#include "bench/bench_support.h"
#include "form/link_commands.h"
#include "links/list_file.h"
#include "qt/qt_text.h"
#include "tests/support/list_lines.h"

#include <QListWidget>
#include <benchmark/benchmark.h>

static void BM_LoadLinkList_50001(benchmark::State& state) {
    BenchWindow window(generatedList(50001), "/1");
    for (auto _ : state)
        LoadLinkList();
}
BENCHMARK(BM_LoadLinkList_50001)->Unit(benchmark::kMillisecond);

static void BM_ListWidgetOneByOne_50001(benchmark::State& state) {
    BenchWindow window(generatedList(50001), "/1");
    // A shown list, filled the way an item list is: each line inserted at
    // the end, one at a time.
    QListWidget list;
    list.resize(393, 177);
    list.show();
    for (auto _ : state) {
        list.clear();
        int n = 0;
        for (std::string& line : limvar::readListFile().lines)
            list.insertItem(n++, fromCp1251(line));
    }
}
BENCHMARK(BM_ListWidgetOneByOne_50001)->Unit(benchmark::kMillisecond);
